// Window pacing: a present that returns at once is paced to the display's refresh rate (60 Hz
// when the display does not say); a present that waits for the display is left alone.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/FramePacer.h"

namespace tf::sdl {
namespace {

struct PacingCase {
  const char* name;
  int refreshHz;
  bool presentMayWait;
  std::vector<double> frames;  // seconds each frame takes up to the present's return, repeated
  double firstWait;            // the wait asked for after the first frame
  double settledWait;          // the wait asked for once the pacer has seen enough frames
};

void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }

class FramePacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(FramePacing, WaitsOutTheRefreshOnlyWhenThePresentDoesNot) {
  const PacingCase& c = GetParam();
  FramePacer pacer(c.refreshHz, c.presentMayWait);
  const int frames = 3 * (FramePacer::kWarmupFrames + FramePacer::kSampleFrames);
  double first = -1, last = -1;
  for (int i = 0; i < frames; ++i) {
    double wait = pacer.AfterPresent(c.frames[i % c.frames.size()]);
    EXPECT_GE(wait, 0);
    if (i == 0) first = wait;
    last = wait;
  }
  EXPECT_NEAR(first, c.firstWait, 1e-9);
  EXPECT_NEAR(last, c.settledWait, 1e-9);
}

constexpr double k60 = 1.0 / 60;

INSTANTIATE_TEST_SUITE_P(
    Presents, FramePacing,
    ::testing::Values(
        // vsync granted but the driver does not wait: about 170 frames a second until paced
        PacingCase{"PresentReturnsAtOnce", 60, true, {0.006}, 0, k60 - 0.006},
        PacingCase{"PresentReturnsAtOnceOn144Hz", 144, true, {0.002}, 0, 1.0 / 144 - 0.002},
        PacingCase{"UnknownRefreshMeans60", 0, true, {0.006}, 0, k60 - 0.006},
        // no vsync or the software renderer: paced from the first frame
        PacingCase{"SoftwareRendererAtUnknownRefresh", 0, false, {0.004}, k60 - 0.004, k60 - 0.004},
        PacingCase{"PresentWaitsForTheDisplay", 60, true, {0.0167}, 0, 0},
        PacingCase{"PresentWaitsWithAnOddQuickFrame", 60, true, {0.0165, 0.0168, 0.004, 0.0166}, 0, 0},
        PacingCase{"PresentWaitsOn120Hz", 120, true, {0.0083}, 0, 0},
        PacingCase{"FramesSlowerThanTheDisplayAreNotHeldBack", 60, false, {0.03}, 0, 0}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tf::sdl

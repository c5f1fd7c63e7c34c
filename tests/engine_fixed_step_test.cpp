// Physics time: every physics step a frame accumulates is run, whatever the frame's length or
// the time scale. Only a window world drops time, and only after a stall (a frame longer than
// a quarter second), saying so once.
#include <gtest/gtest.h>

#include <limits>

#include "Fixture.h"

namespace tf {
namespace {

class StepCounter : public Component {
 public:
  TF_COMPONENT(StepCounter)
  void FixedUpdate() override { ++steps; }
  int steps = 0;
};

struct StepCase {
  const char* name;
  StallPolicy policy;
  float timeScale;
  float frameSeconds;
  int frames;
  int steps;     // physics steps run over all the frames (step 0.02 s)
  int logLines;  // lines about dropped time
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class EngineFixedStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(EngineFixedStep, RunsEveryStepUnlessAWindowStalls) {
  const StepCase& c = GetParam();
  test::Fixture f;
  f.registry.Register<StepCounter>();
  f.Load(R"({"fixedStep": 0.02, "objects": [{"name": "Counter", "components": [{"type": "StepCounter"}]}]})");
  f.world->SetStallPolicy(c.policy);
  f.world->time().timeScale = c.timeScale;
  ClearRecentLog();
  f.Frames(c.frames, c.frameSeconds);
  EXPECT_EQ(f.Get<StepCounter>("Counter").steps, c.steps);
  EXPECT_EQ(static_cast<int>(RecentLog().size()), c.logLines);
  for (auto& line : RecentLog()) EXPECT_NE(line.find("dropped"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, EngineFixedStep,
    ::testing::Values(
        StepCase{"HeadlessHalfSecondFrame", StallPolicy::RunEveryStep, 1, 0.5f, 1, 25, 0},
        StepCase{"HeadlessTimeScale10ForOneSecond", StallPolicy::RunEveryStep, 10, test::kFrame, 60, 500, 0},
        StepCase{"HeadlessSlowFramesAreNoStall", StallPolicy::RunEveryStep, 1, 0.3f, 2, 30, 0},
        StepCase{"WindowTimeScale10ForOneSecond", StallPolicy::DropAfterStall, 10, test::kFrame, 60, 500, 0},
        StepCase{"WindowFifthOfASecondRunsAllSteps", StallPolicy::DropAfterStall, 1, 0.2f, 1, 10, 0},
        // A stalled frame catches up a quarter second (12 steps) and drops the rest.
        StepCase{"WindowStallDropsAndSaysSoOnce", StallPolicy::DropAfterStall, 1, 0.3f, 2, 24, 1}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(EngineFrameCount, AFrameCountAtTheEndOfItsRangeStaysThere) {
  test::Fixture f;
  f.world->time().frameCount = std::numeric_limits<int64_t>::max() - 1;
  f.Frames(3);
  EXPECT_EQ(f.world->time().frameCount, std::numeric_limits<int64_t>::max());
}

}  // namespace
}  // namespace tf

#include "platform/sdl/FramePacer.h"

namespace tf::sdl {

namespace {
// A present that waits for the display brings every frame close to one refresh interval; a
// frame this much shorter was not held back.
constexpr double kFastShare = 0.6;
}  // namespace

FramePacer::FramePacer(int refreshHz, bool presentMayWait)
    : interval_(1.0 / (refreshHz > 0 ? refreshHz : kDefaultRefreshHz)),
      pacing_(!presentMayWait),
      decided_(!presentMayWait) {}

double FramePacer::AfterPresent(double frameSeconds) {
  if (!decided_) {
    ++seen_;
    if (seen_ > kWarmupFrames) {
      if (frameSeconds < interval_ * kFastShare) ++fast_;
      if (seen_ == kWarmupFrames + kSampleFrames) {
        decided_ = true;
        pacing_ = fast_ * 2 > kSampleFrames;  // most frames came back early
      }
    }
  }
  if (!pacing_ || frameSeconds >= interval_) return 0;
  return interval_ - frameSeconds;
}

}  // namespace tf::sdl

// Keeps a window loop from spinning when presenting a picture does not wait for the display
// (a software renderer, a driver that ignores vsync): it watches how long frames take and,
// when they come back much faster than the display refreshes, asks the loop to wait out the
// rest of each refresh interval. Knows no SDL so that it can be checked without a display.
#pragma once

namespace tf::sdl {

class FramePacer {
 public:
  static constexpr int kDefaultRefreshHz = 60;  // when the display does not say
  static constexpr int kWarmupFrames = 5;       // first frames are slow (loading, first upload)
  static constexpr int kSampleFrames = 20;      // frames watched before deciding

  // `refreshHz`: the display's refresh rate, 0 or less when unknown. `presentMayWait`: the
  // renderer was granted vsync and draws on the graphics card; when false the loop is paced
  // from the first frame.
  FramePacer(int refreshHz, bool presentMayWait);

  // Called once per frame after the picture is presented, with the seconds the frame took
  // from its start up to the present's return (not counting any wait this pacer asked for).
  // Returns the seconds to wait before the next frame starts.
  double AfterPresent(double frameSeconds);

  double Interval() const { return interval_; }
  bool Pacing() const { return pacing_; }

 private:
  double interval_;
  bool pacing_;
  bool decided_;
  int seen_ = 0;
  int fast_ = 0;  // watched frames that finished well inside one refresh interval
};

}  // namespace tf::sdl

// Decides whether a window frame needs painting: a frame whose draw list is the one painted last,
// on a picture of the same size, shows nothing new, so the window keeps the picture it has (an
// idle menu repaints nothing). Anything that may have spoilt the shown picture (the window
// uncovered, resized, restored) asks for the next frame to be painted whatever its list.
// Knows no SDL so that it can be checked without a display.
#pragma once

#include "platform/frame/DrawList.h"

namespace tf::sdl {

class FrameSkip {
 public:
  // True when `list` on a picture of w x h pixels must be painted; it is then kept as the last
  // painted list. False: the window already shows it.
  bool NeedsPaint(DrawList& list, int w, int h);
  // The next frame is painted whatever its list.
  void Invalidate() { valid_ = false; }

 private:
  DrawList last_;
  int w_ = 0, h_ = 0;
  bool valid_ = false;
};

}  // namespace tf::sdl

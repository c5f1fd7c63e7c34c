#include "platform/sdl/FrameSkip.h"

namespace tf::sdl {

bool FrameSkip::NeedsPaint(DrawList& list, int w, int h) {
  if (valid_ && w == w_ && h == h_ && list == last_) return false;
  // The list is painted from its copy here; the caller's is left as it was.
  last_ = list;
  w_ = w;
  h_ = h;
  valid_ = true;
  return true;
}

}  // namespace tf::sdl

// What a window run costs, written for the render bench: when the first picture was up (on the
// system's steady clock, which every process on the machine shares, so the bench can tell how
// long the start took), the processor time each frame took (every thread of the process, a
// software GL driver's too) and whether it was painted, and the memory the process holds at the
// end. One line each: "first NS", "frame F CPU_NS PAINTED", "rss KB".
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace tf::sdl {

class FrameStats {
 public:
  // Writes nothing when `path` is empty.
  explicit FrameStats(const std::filesystem::path& path);
  ~FrameStats();
  FrameStats(const FrameStats&) = delete;
  FrameStats& operator=(const FrameStats&) = delete;

  void FrameStart();
  // After the frame's present (or its skip).
  void FrameEnd(int64_t frame, bool painted);

 private:
  std::ofstream out_;
  int64_t cpuAtStart_ = 0;
};

// The process's processor time so far, all its threads, in nanoseconds.
int64_t ProcessCpuNanoseconds();
// The process's resident memory in kilobytes (0 where the system does not say).
int64_t ResidentKilobytes();

}  // namespace tf::sdl

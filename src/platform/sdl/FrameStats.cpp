/*
 * Writes per-frame costs to a stream that is opened only for a non-empty path; otherwise the
 * methods do nothing. FrameStart has to precede FrameEnd, which subtracts the processor time
 * stored there.
 */
#include "platform/sdl/FrameStats.h"

#include <chrono>
#include <ctime>
#include <string>

namespace tf::sdl {

int64_t ProcessCpuNanoseconds() {
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  // In a line such as "VmRSS:   1234 kB", stoll skips the leading blanks and stops at the unit,
  // giving 1234.
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stoll(line.substr(6));
  return 0;
}

FrameStats::FrameStats(const std::filesystem::path& path) {
  if (!path.empty()) out_.open(path);
}

FrameStats::~FrameStats() {
  if (out_.is_open()) out_ << "rss " << ResidentKilobytes() << '\n';
}

void FrameStats::FrameStart() {
  if (out_.is_open()) cpuAtStart_ = ProcessCpuNanoseconds();
}

void FrameStats::FrameEnd(int64_t frame, bool painted) {
  if (!out_.is_open()) return;
  // Frames are expected to count from 1; a run that starts at 0 gets this line one frame late.
  if (frame == 1) {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    out_ << "first " << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() << '\n';
  }
  out_ << "frame " << frame << ' ' << ProcessCpuNanoseconds() - cpuAtStart_ << ' ' << (painted ? 1 : 0) << '\n';
}

}  // namespace tf::sdl

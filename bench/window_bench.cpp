// Window figures, in real windows on an X server (Xvfb is started for the run when no display
// is set): the processor time of an idle main-menu frame and of a five-fighter battle frame at
// 1280 x 720 (every thread of the process: a software GL driver works in threads of its own),
// the time from starting the game to its first picture, and the memory it holds in the menu and
// in the battle. Targets: 0.5 ms, 4 ms, 200 ms, 80 MB. Each figure comes from the game itself,
// run with --frame-stats, so the start is the whole start of a process.
//
// On the shared 15-core development machine under Xvfb (llvmpipe its only GL), Release, pinned
// with taskset -c 12-14, one run each:
//   through llvmpipe (load 27.3):     menu 30.6 ms, battle 26.9 ms, start 523 ms, 155 / 134 MB
//   painted in memory, idle frames skipped (load 15.9):
//                                     menu 0.80 ms, battle 4.36 ms, start 194 ms, 54 / 44 MB
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef TF_EXE
#define TF_EXE "tetherfight"
#endif

extern char** environ;

namespace tf {
namespace {

namespace fs = std::filesystem;

constexpr int kBenchDisplay = 87;
constexpr int kFrames = 240;
constexpr int kBattleFrames = 480;  // the countdown, then the fight
constexpr int kWarmupFrames = 60;   // the first frames make rasters and texts
constexpr int kStartRuns = 3;

int64_t SteadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// An X server for the runs: the desktop's, or an Xvfb of our own while this lives.
class XServer {
 public:
  XServer() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
      display_ = d;
      return;
    }
    const std::string name = fmt::format(":{}", kBenchDisplay);
    const fs::path socket = fmt::format("/tmp/.X11-unix/X{}", kBenchDisplay);
    pid_ = Spawn({"Xvfb", name, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, {});
    if (pid_ <= 0) return;
    for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (fs::exists(socket)) display_ = name;
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct RunFigures {
  double firstFrameMs = 0;      // from the spawn to the first present
  double medianFrameCpuMs = 0;  // frames after the warm-up
  double paintedShare = 0;
  double rssMb = 0;
};

// One run of the game in a window; nullopt when it failed.
std::optional<RunFigures> RunGame(const std::string& display, const std::string& scene, int frames) {
  const fs::path dir = fs::temp_directory_path() / fmt::format("tf-window-bench-{}", getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path stats = dir / "stats.txt";
  std::vector<std::string> env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                  "HOME=" + dir.string(), "XDG_DATA_HOME=" + (dir / "data").string()};
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  const int64_t start = SteadyNow();
  pid_t pid = Spawn({TF_EXE, "--scene", scene, "--frames", std::to_string(frames), "--dt", "0.0166667", "--seed", "3",
                     "--clock", "2026-02-03T09:07:30", "--profile", (dir / "profile.db").string(), "--analytics",
                     (dir / "analytics.jsonl").string(), "--frame-stats", stats.string()},
                    env);
  if (pid <= 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  RunFigures r;
  std::vector<double> cpu;
  int painted = 0;
  std::ifstream in(stats);
  for (std::string word; in >> word;) {
    if (word == "first") {
      int64_t at = 0;
      in >> at;
      r.firstFrameMs = static_cast<double>(at - start) / 1e6;
    } else if (word == "frame") {
      int64_t f = 0, ns = 0;
      int p = 0;
      in >> f >> ns >> p;
      if (f > kWarmupFrames || frames <= kWarmupFrames) {
        cpu.push_back(static_cast<double>(ns) / 1e6);
        painted += p;
      }
    } else if (word == "rss") {
      int64_t kb = 0;
      in >> kb;
      r.rssMb = static_cast<double>(kb) / 1024;
    }
  }
  fs::remove_all(dir);
  if (cpu.empty()) return std::nullopt;
  std::sort(cpu.begin(), cpu.end());
  r.medianFrameCpuMs = cpu[cpu.size() / 2];
  r.paintedShare = static_cast<double>(painted) / static_cast<double>(cpu.size());
  return r;
}

void BM_WindowFigures(benchmark::State& state) {
  XServer x;
  if (x.Display().empty()) {
    state.SkipWithError("no X server: set DISPLAY, or install Xvfb (apt-get install xvfb) for these figures");
    return;
  }
  for (auto _ : state) {
    auto menu = RunGame(x.Display(), "MainMenu", kFrames);
    auto battle = RunGame(x.Display(), "1multiplayer5", kBattleFrames);
    std::vector<double> starts;
    for (int i = 0; i < kStartRuns; ++i)
      if (auto s = RunGame(x.Display(), "MainMenu", 1)) starts.push_back(s->firstFrameMs);
    if (!menu || !battle || starts.empty()) {
      state.SkipWithError("the game did not run in the window (see its log above)");
      return;
    }
    std::sort(starts.begin(), starts.end());
    state.counters["menu_idle_cpu_ms"] = menu->medianFrameCpuMs;
    state.counters["menu_painted_share"] = menu->paintedShare;
    state.counters["battle_cpu_ms"] = battle->medianFrameCpuMs;
    state.counters["first_frame_ms"] = starts[starts.size() / 2];
    state.counters["rss_menu_MB"] = menu->rssMb;
    state.counters["rss_battle_MB"] = battle->rssMb;
  }
}
BENCHMARK(BM_WindowFigures)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tf

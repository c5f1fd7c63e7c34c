#include "platform/base/Host.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace tf {

std::string HostPlatformTag() {
#if defined(__EMSCRIPTEN__)
  return "web-wasm32";
#elif defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-other";
#endif
}

#ifdef __EMSCRIPTEN__

int RenameNoReplaceAtOnce(const char*, const char*) { return ENOSYS; }
int StartDetached(const std::vector<std::string>&, bool) { return -1; }
bool ReapEnded(int) { return true; }
bool HostRunsThreads() { return false; }
EM_JS(int, tf_in_a_page, (), { return typeof document == 'object' ? 1 : 0; });
bool HostDrawsInAPage() { return tf_in_a_page() != 0; }
bool HostKeepsWriteAheadLogs() { return false; }
bool HostOpensWebAddresses() { return true; }

// The page's pre.js defines the copy into IndexedDB; one at a time, a request during one makes
// another after it.
void HostFilesWritten() {
  EM_ASM({
    if (Module.tfSyncFiles) Module.tfSyncFiles();
  });
}

namespace {

std::unique_ptr<std::function<bool()>> runningFrames;

void OneFrame(void*) {
  const double start = emscripten_get_now();
  const bool more = runningFrames && (*runningFrames)();
  // What the page's checks read: frames run, when the first was done, milliseconds spent in them.
  EM_ASM(
      {
        Module.tfFrames = (Module.tfFrames || 0) + 1;
        Module.tfFrameMs = (Module.tfFrameMs || 0) + $0;
        if (Module.tfFrames == 1) Module.tfFirstFrameAt = performance.now();
      },
      emscripten_get_now() - start);
  if (more) return;
  EM_ASM({ Module.tfEnded = true; });
  emscripten_cancel_main_loop();
  // Whatever the frames owned ends here, after the last of them has returned.
  runningFrames.reset();
}

}  // namespace

void HostRunFrames(std::function<bool()> frame) {
  runningFrames = std::make_unique<std::function<bool()>>(std::move(frame));
  // 0: at the browser's own pace (requestAnimationFrame); false: this call returns, and main with it.
  emscripten_set_main_loop_arg(OneFrame, nullptr, 0, false);
}

// A new tab that cannot reach back into the game's page (window.open answers nothing when asked
// for "noopener", so the tab's opener is cut by hand).
EM_JS(int, tf_open_window, (const char* url), {
  const w = window.open(UTF8ToString(url), "_blank");
  if (w) w.opener = null;
  return w ? 1 : 0;
});

bool HostOpenWebAddress(const std::string& url) {
  // Under node (the headless checks) there is no window to open one in.
  if (!HostDrawsInAPage()) return false;
  return tf_open_window(url.c_str()) != 0;
}

#else

int RenameNoReplaceAtOnce(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  return errno;
}

int StartDetached(const std::vector<std::string>& args, bool searchPath) {
  if (args.empty()) return -1;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = searchPath ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ)
                                : posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  return failed != 0 ? -1 : static_cast<int>(pid);
}

bool ReapEnded(int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }
bool HostRunsThreads() { return true; }
bool HostDrawsInAPage() { return false; }
bool HostKeepsWriteAheadLogs() { return true; }
void HostFilesWritten() {}
bool HostOpensWebAddresses() { return false; }

void HostRunFrames(std::function<bool()> frame) {
  while (frame()) {
  }
}
bool HostOpenWebAddress(const std::string&) { return false; }

#endif

}  // namespace tf

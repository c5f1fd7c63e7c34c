// Runs the game's executable as a player or a script would, for tests of its command line:
// to its end (RunExe), or started on a terminal of its own and watched as it runs (RunningExe).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tf::support {

struct ExeResult {
  int status;          // the exit status, -1 when it did not exit normally
  std::string output;  // stdout and stderr
};

// `tetherfight ARGS`, after `prefix` (environment settings or a wrapper such as timeout).
inline ExeResult RunExe(const std::string& args, const std::string& prefix = "") {
  std::string cmd = prefix + " " + std::string(TF_EXE) + " " + args + " 2>&1";
  ExeResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// `tetherfight ARGS` started and left running, its output on a terminal of its own, so it shows
// what it shows a person at a terminal (a progress bar, say); the output is read as it comes.
class RunningExe {
 public:
  explicit RunningExe(const std::vector<std::string>& args) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const std::string terminal = ::ptsname(master_);
    std::vector<std::string> words{TF_EXE};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      const int t = ::open(terminal.c_str(), O_RDWR);
      if (t < 0) ::_exit(127);
      ::dup2(t, 0), ::dup2(t, 1), ::dup2(t, 2);
      ::close(master_);
      ::execv(TF_EXE, argv.data());
      ::_exit(127);
    }
  }
  ~RunningExe() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  RunningExe(const RunningExe&) = delete;
  RunningExe& operator=(const RunningExe&) = delete;

  bool Started() const { return pid_ > 0; }
  const std::string& Output() const { return output_; }

  // Reads on until `seen(the output so far)` holds (true) or the output ends (false).
  bool ReadUntil(const std::function<bool(const std::string&)>& seen) {
    while (!seen(output_))
      if (!ReadSome()) return seen(output_);
    return true;
  }
  void Signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
  }
  // Reads the rest of the output and waits for the exit.
  ExeResult Wait() {
    while (ReadSome()) {
    }
    int st = 0;
    const pid_t pid = pid_;
    pid_ = -1;
    if (pid <= 0 || ::waitpid(pid, &st, 0) != pid) return {-1, output_};
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, output_};
  }

 private:
  // False once the output has ended: the program and all it started are gone.
  bool ReadSome() {
    if (master_ < 0) return false;
    std::array<char, 4096> buf;
    for (;;) {
      const ssize_t n = ::read(master_, buf.data(), buf.size());
      if (n > 0) {
        output_.append(buf.data(), static_cast<size_t>(n));
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      return false;  // EIO on a terminal nobody holds any more
    }
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace tf::support

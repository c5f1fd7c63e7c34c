// Runs the game's executable as a player or a script would, for tests of its command line.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace tf::support

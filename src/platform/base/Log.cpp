/*
 * Writes lines to stderr and keeps the latest in memory, with one shared state behind one lock.
 * LogOnce filters by key and then hands over to LogLine.
 */
#include "platform/base/Log.h"

#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace tf {

namespace {
struct LogState {
  std::vector<std::string> recent;
  std::unordered_set<std::string> once;
  // Recursive because LogOnce still holds it when LogLine locks it again; a plain mutex would
  // deadlock there.
  bool quiet = false;
  // Worlds run on several threads at once (the balance report); their lines must not tangle.
  std::recursive_mutex mutex;
};
LogState& State() {
  static LogState s;
  return s;
}
constexpr size_t kKeptLines = 200;
}  // namespace

void LogLine(std::string_view line) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.quiet) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  // At 200 lines the oldest goes first, so the list never grows past 200.
  if (s.recent.size() >= kKeptLines) s.recent.erase(s.recent.begin());
  s.recent.emplace_back(line);
}

void LogOnce(std::string_view key, std::string_view line) {
  std::lock_guard lock(State().mutex);
  if (State().once.emplace(key).second) LogLine(line);
}

const std::vector<std::string>& RecentLog() { return State().recent; }
void ClearRecentLog() {
  std::lock_guard lock(State().mutex);
  State().recent.clear();
  // Forgotten keys may log once more.
  State().once.clear();
}
void SetLogQuiet(bool quiet) {
  std::lock_guard lock(State().mutex);
  State().quiet = quiet;
}

}  // namespace tf

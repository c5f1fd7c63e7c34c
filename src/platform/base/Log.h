// Plain log lines to stderr; the last lines are kept so tests can look at them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tf {

void LogLine(std::string_view line);
// Logs a line only the first time `key` is seen (faults that would repeat every frame).
void LogOnce(std::string_view key, std::string_view line);
const std::vector<std::string>& RecentLog();
void ClearRecentLog();
// Tests and benches silence stderr; lines are still kept.
void SetLogQuiet(bool quiet);

}  // namespace tf

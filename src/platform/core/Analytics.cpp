/*
 * Stamps events when they are reported, not when sent, and holds them until SendBuffered writes
 * them out and moves them to the sent list.
 */
#include "platform/core/Analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace tf {

void Analytics::Report(std::string name, AnalyticsParams params) {
  buffer_.push_back({clock_.Now().ToIso(), std::move(name), std::move(params)});
}

std::string ToJsonLine(const AnalyticsEvent& e) {
  nlohmann::ordered_json j;
  j["time"] = e.time;
  j["name"] = e.name;
  auto& p = j["params"] = nlohmann::ordered_json::object();
  // A repeated key keeps its first position but takes the last value.
  for (auto& [k, v] : e.params) std::visit([&](auto& x) { p[k] = x; }, v);
  return j.dump();
}

void Analytics::SendBuffered() {
  if (buffer_.empty()) return;
  if (!path_.empty()) {
    std::error_code ec;
    // The error is not checked here because a missing directory makes the open below fail.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    std::ofstream out(path_, std::ios::app);
    if (!out) {
      // Keep the events buffered: a later send may succeed.
      LogOnce("analytics-open", "analytics: cannot write " + path_.string());
      return;
    }
    for (auto& e : buffer_) out << ToJsonLine(e) << '\n';
  }
  // Runs without an output path too, so events still move to the sent list.
  sent_.insert(sent_.end(), buffer_.begin(), buffer_.end());
  buffer_.clear();
}

}  // namespace tf

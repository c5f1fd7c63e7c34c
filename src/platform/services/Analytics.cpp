/*
 * Queues events in one vector whose first `released_` entries may be written. Reporting appends
 * behind that prefix, releasing stretches it over the whole queue, and writing sends it to the
 * file, then the sink, before dropping it.
 */
#include "platform/services/Analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"

namespace tf {

void Analytics::Report(std::string name, AnalyticsParams params) {
  pending_.push_back({clock_.Now().ToIso(), std::move(name), std::move(params)});
}

std::string ToJsonLine(const AnalyticsEvent& e) {
  nlohmann::ordered_json j;
  j["time"] = e.time;
  j["name"] = e.name;
  auto& p = j["params"] = nlohmann::ordered_json::object();
  // A parameter name given twice keeps its last value; integers stay JSON numbers.
  for (auto& param : e.params) std::visit([&](auto& x) { p[param.first] = x; }, param.second);
  return j.dump();
}

void Analytics::SendBuffered() { released_ = pending_.size(); }

bool Analytics::Write() {
  if (released_ == 0) return true;
  if (!path_.empty()) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    std::ofstream out(path_, std::ios::app);
    if (!out) {
      // Keep the events: a later write may succeed.
      LogOnce("analytics-open", "analytics: cannot write " + path_.string());
      return false;
    }
    for (size_t i = 0; i < released_; ++i) out << ToJsonLine(pending_[i]) << '\n';
    out.flush();
    if (!out) {
      LogOnce("analytics-write", "analytics: writing " + path_.string() + " failed");
      return false;
    }
  }
  // Reached only once the file, if any, took the events, so a failed write hands the sink nothing.
  if (sink_)
    for (size_t i = 0; i < released_; ++i) sink_(pending_[i]);
  // With five pending and three released, two stay, still waiting for a release.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(released_));
  pending_.shrink_to_fit();
  released_ = 0;
  return true;
}

}  // namespace tf

// The analytics reporter: events with an optional map of string or integer parameters,
// buffered until "send buffered events" appends them as JSON lines to a file.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Clock.h"

namespace tf {

using AnalyticsValue = std::variant<std::string, int>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
  std::string time;  // local time, ISO form
  std::string name;
  AnalyticsParams params;  // in the order the reporter was given them
};

class Analytics {
 public:
  explicit Analytics(const Clock& clock) : clock_(clock) {}
  // Empty path: events are kept in memory only (tests read Sent()).
  void SetOutput(std::filesystem::path path) { path_ = std::move(path); }
  void Report(std::string name, AnalyticsParams params = {});
  // Appends the buffer to the output file and clears it.
  void SendBuffered();
  const std::vector<AnalyticsEvent>& Buffered() const { return buffer_; }
  const std::vector<AnalyticsEvent>& Sent() const { return sent_; }

 private:
  const Clock& clock_;
  std::filesystem::path path_;
  std::vector<AnalyticsEvent> buffer_;
  std::vector<AnalyticsEvent> sent_;
};

std::string ToJsonLine(const AnalyticsEvent& e);

}  // namespace tf

// The analytics reporter: events with an optional map of string or integer parameters.
// "Send buffered events" releases what was reported; released events are written, as JSON
// lines appended to a file, once the frame's profile commit has succeeded (CommitFrame in
// World.h), so an event never reports what the stored profile does not hold. Only events not
// yet written are kept in memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/services/Clock.h"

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
  using Sink = std::function<void(const AnalyticsEvent&)>;

  explicit Analytics(const Clock& clock) : clock_(clock) {}
  // Where written events go: appended to this file (empty path: nowhere), and handed to the
  // sink when one is set (tests watch the stream there).
  void SetOutput(std::filesystem::path path) { path_ = std::move(path); }
  void SetSink(Sink sink) { sink_ = std::move(sink); }

  void Report(std::string name, AnalyticsParams params = {});
  // Releases every event reported so far for the next Write.
  void SendBuffered();
  // Writes the released events in order and forgets them; false (they are kept) when the file
  // cannot be written. Called once the frame's profile is stored.
  bool Write();

  // Events not written yet, oldest first: the released ones, then the buffered ones.
  const std::vector<AnalyticsEvent>& Pending() const { return pending_; }
  // Reported and not yet released.
  std::span<const AnalyticsEvent> Buffered() const {
    return std::span<const AnalyticsEvent>(pending_).subspan(released_);
  }

 private:
  const Clock& clock_;
  std::filesystem::path path_;
  Sink sink_;
  std::vector<AnalyticsEvent> pending_;
  size_t released_ = 0;  // the first `released_` events of pending_ may be written
};

std::string ToJsonLine(const AnalyticsEvent& e);

}  // namespace tf

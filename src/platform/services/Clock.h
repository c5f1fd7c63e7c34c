// The device's local date and time, replaceable by a fixed clock for tests and automation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tf {

struct LocalDateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const LocalDateTime&) const = default;
  auto operator<=>(const LocalDateTime&) const = default;

  LocalDateTime AddHours(int hours) const;
  LocalDateTime AddSeconds(int64_t seconds) const;
  // The stored 14-digit form "yyMMddHHmmssmm" (the minute is written twice).
  std::string Format14() const;
  static std::optional<LocalDateTime> Parse14(std::string_view text);
  // "2026-02-03T09:07:30"
  static std::optional<LocalDateTime> ParseIso(std::string_view text);
  std::string ToIso() const;
  int64_t ToEpochSeconds() const;  // as if UTC; used only for differences
  static LocalDateTime FromEpochSeconds(int64_t s);
};

class Clock {
 public:
  // Fixed time that moves on with game time (so timers that compare dates still advance).
  void SetFixed(LocalDateTime t) {
    fixed_ = t;
    fixedElapsed_ = 0;
  }
  // Back to the device's time.
  void SetReal() {
    fixed_.reset();
    fixedElapsed_ = 0;
  }
  bool IsFixed() const { return fixed_.has_value(); }
  void Advance(double unscaledSeconds) { fixedElapsed_ += unscaledSeconds; }
  LocalDateTime Now() const;
  int DayOfMonth() const { return Now().day; }

 private:
  std::optional<LocalDateTime> fixed_;
  double fixedElapsed_ = 0;
};

}  // namespace tf

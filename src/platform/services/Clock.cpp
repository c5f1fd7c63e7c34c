/*
 * Converts between calendar fields and a count of seconds, and reads and writes two text forms of
 * a date. Date arithmetic goes through ToEpochSeconds, adds there and comes back through
 * FromEpochSeconds, so carries over days, months and leap years need no code of their own. Both
 * parsers take their fields with Digits and then ask Valid whether such a date exists. Clock::Now
 * answers with the fixed start plus the elapsed seconds when one is set, else with local time.
 */
#include "platform/services/Clock.h"

#include <fmt/format.h>

#include <ctime>

namespace tf {

namespace {
// Days from 1970-01-01 for a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
  // January and February count as the end of the year before, which puts the leap day last. For
  // 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, so the result is 584388 +
  // 135080 - 719468 = 0.
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // Rounds down for negative z too, so doe stays within 0 to 146096.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing: day 1460 ends year 3, and (1460 - 1) / 365 gives 3
  // where 1460 / 365 would give 4.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t yy = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}
bool Valid(const LocalDateTime& t) {
  // The month must pass before it indexes kDays.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59) return false;
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  int dim = t.month == 2 && !leap ? 28 : kDays[t.month - 1];
  return t.day <= dim;
}
}  // namespace

int64_t LocalDateTime::ToEpochSeconds() const {
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

LocalDateTime LocalDateTime::FromEpochSeconds(int64_t s) {
  // Rounds down before 1970: -1 gives day -1 with rem 86399, which is 23:59:59.
  int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  int64_t rem = s - days * 86400;
  LocalDateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>(rem % 3600 / 60);
  t.second = static_cast<int>(rem % 60);
  return t;
}

LocalDateTime LocalDateTime::AddSeconds(int64_t seconds) const { return FromEpochSeconds(ToEpochSeconds() + seconds); }
LocalDateTime LocalDateTime::AddHours(int hours) const { return AddSeconds(int64_t(hours) * 3600); }

std::string LocalDateTime::Format14() const {
  return fmt::format("{:02}{:02}{:02}{:02}{:02}{:02}{:02}", year % 100, month, day, hour, minute, second, minute);
}

std::optional<LocalDateTime> LocalDateTime::Parse14(std::string_view s) {
  if (s.size() != 14) return std::nullopt;
  LocalDateTime t;
  int yy, minute2;
  if (!Digits(s, 0, 2, yy) || !Digits(s, 2, 2, t.month) || !Digits(s, 4, 2, t.day) || !Digits(s, 6, 2, t.hour) ||
      !Digits(s, 8, 2, t.minute) || !Digits(s, 10, 2, t.second) || !Digits(s, 12, 2, minute2))
    return std::nullopt;
  // Two-digit years belong to this century, as the game has only ever written them.
  t.year = 2000 + yy;
  // The repeated minute serves as a check: "26020309073007" passes, and the same text ending in 08
  // is refused.
  if (minute2 != t.minute || !Valid(t)) return std::nullopt;
  return t;
}

std::optional<LocalDateTime> LocalDateTime::ParseIso(std::string_view s) {
  LocalDateTime t;
  // The length is tested first, so the fixed indexes lie inside the text.
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') || s[13] != ':' || s[16] != ':')
    return std::nullopt;
  if (!Digits(s, 0, 4, t.year) || !Digits(s, 5, 2, t.month) || !Digits(s, 8, 2, t.day) || !Digits(s, 11, 2, t.hour) ||
      !Digits(s, 14, 2, t.minute) || !Digits(s, 17, 2, t.second))
    return std::nullopt;
  if (!Valid(t)) return std::nullopt;
  return t;
}

std::string LocalDateTime::ToIso() const {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

LocalDateTime Clock::Now() const {
  // Fractions of a second are dropped: 59.9 elapsed adds 59.
  if (fixed_) return fixed_->AddSeconds(static_cast<int64_t>(fixedElapsed_));
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace tf

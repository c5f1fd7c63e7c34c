#include "platform/base/Errors.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace tf {

void Stop(std::string reason) { throw OperationStopped(std::move(reason)); }

bool TryParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  long long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return false;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

int ParseInt(std::string_view text) {
  int v = 0;
  if (!TryParseInt(text, v)) Stop("not a whole number: \"" + std::string(text) + "\"");
  return v;
}

int ParseInt(std::string_view text, std::string_view key) {
  int v = 0;
  if (!TryParseInt(text, v)) Stop(fmt::format("key \"{}\" holds \"{}\", not a whole number", key, text));
  return v;
}

namespace {

// A number as fmt writes it ("-0.0125", "1e-05", "1.234567e+05") taken apart: its significant
// digits without leading or trailing zeros, and how many of them stand before the point
// (zero or less: that many zeros stand between the point and the first digit).
struct Decimal {
  bool negative = false;
  std::string digits;
  int whole = 0;
};

Decimal TakeApart(std::string_view text) {
  Decimal d;
  if (text.front() == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  int exponent = 0;
  if (const size_t e = text.find('e'); e != std::string_view::npos) {
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    text = text.substr(0, e);
  }
  const size_t point = text.find('.');
  int before = static_cast<int>(point == std::string_view::npos ? text.size() : point);
  for (char c : text)
    if (c != '.') d.digits += c;
  const size_t leading = d.digits.find_first_not_of('0');
  d.digits.erase(0, leading);
  before -= static_cast<int>(leading);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  d.whole = before + exponent;
  return d;
}

}  // namespace

std::string FormatReal(float value) {
  constexpr size_t kMostDigits = 7;
  constexpr float kExactWholeLimit = 1e15f;
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return "0";
  // Whole numbers print exactly, so a count or an amount always reads back as itself.
  if (std::fabs(value) < kExactWholeLimit && std::trunc(value) == value)
    return std::to_string(static_cast<long long>(value));
  // The fewest significant digits that read back as the same float; where that takes more
  // than 7, the value rounded to 7. fmt ignores the locale unless asked.
  Decimal d = TakeApart(fmt::format("{}", value));
  if (d.digits.size() > kMostDigits) d = TakeApart(fmt::format("{:.{}e}", value, kMostDigits - 1));
  // Laid out in plain decimal: `whole` digits stand before the point.
  std::string out = d.negative ? "-" : "";
  const int count = static_cast<int>(d.digits.size());
  if (d.whole <= 0)
    out += "0." + std::string(static_cast<size_t>(-d.whole), '0') + d.digits;
  else if (d.whole >= count)
    out += d.digits + std::string(static_cast<size_t>(d.whole - count), '0');
  else
    out += d.digits.substr(0, static_cast<size_t>(d.whole)) + "." + d.digits.substr(static_cast<size_t>(d.whole));
  return out;
}

}  // namespace tf

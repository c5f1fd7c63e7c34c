/*
 * Reports failures by throwing OperationStopped and converts numbers to and from text strictly.
 * ParseInt wraps TryParseInt for callers that want a throw.
 */
#include "platform/core/Errors.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace tf {

void Stop(std::string reason) { throw OperationStopped(std::move(reason)); }

// Accepts only digits after an optional minus, so "+5", " 5" and "-" fail. `out` is untouched on
// failure.
bool TryParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  long long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return false;
  // 2147483648 fits long long but not a 32-bit int, so it is refused here.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

int ParseInt(std::string_view text) {
  int v = 0;
  if (!TryParseInt(text, v)) Stop("not a whole number: \"" + std::string(text) + "\"");
  return v;
}

// Tries more digits until the text reads back equal: 0.25 fails as "0.2" and stops at "0.25".
// Otherwise the 7-digit form is returned.
std::string FormatReal(float value) {
  char buf[32];
  for (int precision = 1; precision <= 7; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
    float back = std::strtof(buf, nullptr);
    if (back == value) break;
  }
  return buf;
}

}  // namespace tf

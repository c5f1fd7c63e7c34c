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

std::string FormatReal(float value) {
  constexpr int kMostDigits = 7;
  constexpr float kExactWholeLimit = 1e15f;
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return "0";
  // Whole numbers print exactly, so a count or an amount always reads back as itself.
  if (std::fabs(value) < kExactWholeLimit && std::trunc(value) == value)
    return std::to_string(static_cast<long long>(value));
  // The fewest significant digits that read back as the same float, in scientific form:
  // [-]d[.ddd]e±XX. std::to_chars and std::from_chars ignore the locale.
  char buf[32];
  char* end = buf;
  for (int digits = 1; digits <= kMostDigits; ++digits) {
    end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1).ptr;
    float back = 0;
    std::from_chars(buf, end, back);
    if (back == value) break;
  }
  std::string_view sci(buf, static_cast<size_t>(end - buf));
  std::string out;
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  const size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string_view exponentText = sci.substr(e + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  // Laid out in plain decimal: `whole` digits stand before the point.
  const int whole = exponent + 1;
  const int count = static_cast<int>(digits.size());
  if (whole <= 0)
    out += "0." + std::string(static_cast<size_t>(-whole), '0') + digits;
  else if (whole >= count)
    out += digits + std::string(static_cast<size_t>(whole - count), '0');
  else
    out += digits.substr(0, static_cast<size_t>(whole)) + "." + digits.substr(static_cast<size_t>(whole));
  return out;
}

}  // namespace tf

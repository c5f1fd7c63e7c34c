#include "platform/draw/TextBox.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/Render.h"

namespace tf {

namespace {
// Upper bounds of the advances of DejaVu Sans Bold (the regular face is narrower), in ems.
constexpr float kDigit = 0.70f, kBang = 0.44f, kPlus = 0.84f, kSpace = 0.35f, kNarrowCap = 0.40f;
constexpr float kCap = 0.87f, kWideCap = 1.21f, kSmall = 0.73f, kOther = 1.0f;
constexpr float kMargin = 1.04f;        // on top of the sum, for kerning and rounding to pixels
constexpr float kRegularShare = 0.92f;  // the regular face's advances, of the bold one's
constexpr float kCapSlackEms = 0.06f;   // round digits overshoot, and the band sits a little off centre

// The next code point of `s` from `i`, moving `i` past it (a stray byte counts as one).
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
  ++i;
  for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}

float Advance(char32_t c) {
  if (c >= U'0' && c <= U'9') return kDigit;
  switch (c) {
    case U'!':
      return kBang;
    case U'+':
      return kPlus;
    case U' ':
      return kSpace;
    case U'I':
    case U'J':
    case U'.':
    case U',':
      return kNarrowCap;
    case U'M':
    case U'W':
    case U'Ж':
    case U'Ш':
    case U'Щ':
    case U'Ю':
    case U'Ы':
    case U'Ф':
    case U'Ц':
    case U'Д':
      return kWideCap;
    default:
      break;
  }
  if ((c >= U'A' && c <= U'Z') || (c >= U'А' && c <= U'Я') || c == U'Ё') return kCap;
  if ((c >= U'a' && c <= U'z') || (c >= U'а' && c <= U'я') || c == U'ё') return kSmall;
  return kOther;
}
}  // namespace

float TextAdvanceEms(std::string_view utf8, bool bold) {
  float ems = 0;
  for (size_t i = 0; i < utf8.size();) ems += Advance(NextCodePoint(utf8, i));
  return ems * kMargin * (bold ? 1 : kRegularShare);
}

WorldBox TextBoxAt(const TextMesh& text, Vec2 anchor, float scale) {
  const float em = text.characterSize * std::abs(scale);
  const float rim = text.outline.a > 0 ? text.outlineWidth * em : 0;
  const float w = TextAdvanceEms(text.text, text.bold) * em;
  const float h = (kCapHeightEms + kCapSlackEms) * em;
  const float left = text.alignment == "left" ? 0 : text.alignment == "right" ? -w : -w / 2;
  return {anchor.x + left - rim, anchor.y - h / 2 - rim, anchor.x + left + w + rim, anchor.y + h / 2 + rim};
}

}  // namespace tf

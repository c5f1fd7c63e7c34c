// Colours as a reader's eye compares them: how far apart two colours lie, and the contrast of a
// text against what lies behind it by the WCAG formula (relative luminance of sRGB).
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/base/Math.h"

namespace tf::support {

// Straight-line distance in sRGB, 0 for the same colour up to about 1.73 for black and white.
inline float ColourDistance(Color a, Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return std::sqrt(dr * dr + dg * dg + db * db);
}

// Two sides' colours that a glance never mixes up (red lies 0.65 from orange, 1.7 from cyan).
inline constexpr float kSidesApart = 0.8f;

inline float RelativeLuminance(Color c) {
  const auto channel = [](float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

// 1 for the same luminance up to 21 for black on white.
inline float ContrastRatio(Color a, Color b) {
  const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace tf::support

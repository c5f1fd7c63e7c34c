// How much room a world text takes: the box its letters and outline cover, in world units, by
// the game's font (DejaVu Sans). The widths are an estimate on the wide side, so two texts kept
// apart by their boxes never touch on screen.
#pragma once

#include <string_view>

#include "platform/base/Math.h"

namespace tf {

class TextMesh;

// Capital letters and digits stand this many ems tall in the game's font.
inline constexpr float kCapHeightEms = 0.729f;

struct WorldBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // left, bottom, right, top
  bool Overlaps(const WorldBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  float Width() const { return x1 - x0; }
  float Height() const { return y1 - y0; }
  WorldBox Moved(Vec2 d) const { return {x0 + d.x, y0 + d.y, x1 + d.x, y1 + d.y}; }
};

// The advance of `utf8` in ems: at least what the font's glyphs take, bold or regular.
float TextAdvanceEms(std::string_view utf8, bool bold);

// The box of `text` anchored at `anchor` (the left end, the middle or the right end of its
// vertical centre, by its alignment) when its font is `scale` times its `characterSize`: its
// capitals and digits with the outline around them.
WorldBox TextBoxAt(const TextMesh& text, Vec2 anchor, float scale);

}  // namespace tf

// The sprite catalogue: every picture of the game is a small vector drawing kept in data
// (data/sprites/*.json) and rasterised by the window layer. See docs/data-formats.md.
//
// File format:
//   {"sprites": {
//      "NAME": {"size": [w, h],            // world units (the picture at scale 1)
//               "shapes": [SHAPE, ...]},   // drawn in order, later over earlier
//      ...}}
// Shape coordinates are in the sprite's units, from its centre, y up. A SHAPE is one of
//   {"circle":  {"center": [x, y], "radius": r}, ...}
//   {"capsule": {"from": [x, y], "to": [x, y], "radius": r}, ...}
//   {"box":     {"center": [x, y], "size": [w, h], "corner": r}, ...}   (corner: rounding)
//   {"polygon": {"points": [[x, y], [x, y], [x, y], ...]}, ...}
// with its paint:
//   "fill":    a colour, or a gradient {"linear": [[x0, y0], [x1, y1]], "stops": [[0, C], [1, C]]}
//              or {"radial": [[cx, cy], r], "stops": [...]}; absent: not filled
//   "outline": a colour; "outlineWidth": width in sprite units (default 0.05)
// A colour is "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] with parts 0 to 1.
// Pictures meant for tinting are drawn in white and greys: the renderer multiplies by the tint.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Math.h"

namespace tf {

struct SpritePaint {
  enum class Kind { None, Solid, Linear, Radial };
  Kind kind = Kind::None;
  Color color;
  Vec2 from, to;  // linear: the gradient line; radial: `from` is the centre
  float radius = 0;
  std::vector<std::pair<float, Color>> stops;
};

struct SpriteShape {
  enum class Kind { Circle, Capsule, Box, Polygon };
  Kind kind = Kind::Circle;
  Vec2 center, from, to, size;
  float radius = 0, corner = 0;
  std::vector<Vec2> points;
  SpritePaint fill;
  SpritePaint outline;  // Solid or None
  float outlineWidth = 0.05f;
};

struct SpriteDef {
  std::string name;
  Vec2 size{1, 1};
  std::vector<SpriteShape> shapes;
  std::string source;  // the file it came from
};

class SpriteCatalog {
 public:
  // Reads every *.json file of the folder (in name order). Faults name file, sprite and field;
  // a faulty sprite is left out, the others load.
  static SpriteCatalog LoadDir(const std::filesystem::path& dir, std::vector<std::string>& faults);
  // Adds the sprites of one file's text; `source` names it in faults.
  void AddFromText(std::string_view jsonText, const std::string& source, std::vector<std::string>& faults);

  const SpriteDef* Find(std::string_view name) const;
  const std::map<std::string, SpriteDef, std::less<>>& All() const { return sprites_; }

 private:
  std::map<std::string, SpriteDef, std::less<>> sprites_;
};

// "#rrggbb", "#rrggbbaa", [r, g, b] or [r, g, b, a]; false when it is none of these.
bool ParseColorValue(const nlohmann::json& j, Color& out);

}  // namespace tf

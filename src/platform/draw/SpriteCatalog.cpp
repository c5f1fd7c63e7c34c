/*
 * Turns the JSON text of sprite files into checked vector drawings, kept in a map by name. LoadDir
 * feeds the files one after another to AddFromText, which builds each sprite through ReadShape and
 * its paint through Reader::Paint. Nothing here throws for a wrong field: a Reader adds a line to
 * the shared fault list and clears its ok flag, and a sprite enters the map only if its flag is
 * still set at the end. One pass can therefore report many faults and still keep the good sprites.
 */
#include "platform/draw/SpriteCatalog.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/base/CatalogueFile.h"

namespace tf {

using nlohmann::json;

// Leaves `c` untouched when it returns false. Array parts are taken as they are, without clamping,
// and a missing fourth part becomes alpha 1. Hex digits are read in pairs and divided by 255:
// "#ff8000" has pairs at positions 1, 3 and 5, giving 1, about 0.502 and 0, and alpha keeps its 1.
bool ParseColorValue(const json& j, Color& c) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return false;
      v[i] = j[i].get<float>();
    }
    c = {v[0], v[1], v[2], v[3]};
    return true;
  }
  if (!j.is_string()) return false;
  const std::string s = j.get<std::string>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // This test must come before std::stoul, which throws on text that does not start with a number
  // and stops quietly at the first bad digit of a pair such as "1g".
  if (s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
  float parts[4] = {1, 1, 1, 1};
  for (size_t k = 0; 1 + k * 2 < s.size(); ++k) parts[k] = std::stoul(s.substr(1 + k * 2, 2), nullptr, 16) / 255.0f;
  c = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

namespace {

// Shortens a JSON value for a fault message to at most 50 bytes: 47 of the value and three dots.
std::string Shown(const json& j) {
  std::string s = j.dump();
  return s.size() > 50 ? s.substr(0, 47) + "..." : s;
}

// Checks fields on behalf of one sprite or shape. Each fault is prefixed with `where_` and clears
// `ok`, which is never set again, so a caller may go on checking and look at the flag once at the
// end. The fault list is held by reference and must outlive the Reader.
class Reader {
 public:
  Reader(std::string where, std::vector<std::string>& faults) : where_(std::move(where)), faults_(faults) {}
  bool ok = true;

  void Fault(const std::string& what) {
    faults_.push_back(where_ + ": " + what);
    ok = false;
  }
  bool Vec(const json& j, Vec2& out, const std::string& field) {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
      out = {j[0].get<float>(), j[1].get<float>()};
      return true;
    }
    Fault(fmt::format("\"{}\" must be [x, y], got {}", field, Shown(j)));
    return false;
  }
  // With `positive` set, zero is refused as well as negative numbers; `out` keeps its default on a
  // fault.
  bool Number(const json& j, float& out, const std::string& field, bool positive) {
    if (j.is_number() && (!positive || j.get<float>() > 0)) {
      out = j.get<float>();
      return true;
    }
    Fault(fmt::format("\"{}\" must be a {}number, got {}", field, positive ? "positive " : "", Shown(j)));
    return false;
  }
  // Tries a plain colour first, so only a value that is no colour can be a gradient. `gradients`
  // is false for outlines, which keeps them Solid or None. The kind may already be set when a
  // later part turns out wrong; the cleared `ok` then keeps the half-filled paint out of the
  // catalogue.
  void Paint(const json& j, SpritePaint& p, const std::string& field, bool gradients) {
    if (ParseColorValue(j, p.color)) {
      p.kind = SpritePaint::Kind::Solid;
      return;
    }
    if (!gradients || !j.is_object()) {
      Fault(fmt::format("\"{}\" must be a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]){}, got {}", field,
                        gradients ? " or a gradient" : "", Shown(j)));
      return;
    }
    for (auto& [k, _] : j.items())
      if (k != "linear" && k != "radial" && k != "stops") Fault(fmt::format("{}: unknown key \"{}\"", field, k));
    if (j.contains("linear")) {
      const json& l = j["linear"];
      p.kind = SpritePaint::Kind::Linear;
      if (!l.is_array() || l.size() != 2)
        Fault(field + ": \"linear\" must be [[x0, y0], [x1, y1]]");
      else if (!Vec(l[0], p.from, field + ".linear") || !Vec(l[1], p.to, field + ".linear"))
        return;
    } else if (j.contains("radial")) {
      const json& r = j["radial"];
      p.kind = SpritePaint::Kind::Radial;
      if (!r.is_array() || r.size() != 2)
        Fault(field + ": \"radial\" must be [[cx, cy], radius]");
      else if (!Vec(r[0], p.from, field + ".radial") || !Number(r[1], p.radius, field + ".radial", true))
        return;
    } else {
      Fault(field + ": a gradient needs \"linear\" or \"radial\"");
      return;
    }
    const json* stops = j.contains("stops") ? &j["stops"] : nullptr;
    if (!stops || !stops->is_array() || stops->size() < 2) {
      Fault(field + ": \"stops\" must list at least two [offset, colour] pairs");
      return;
    }
    for (auto& s : *stops) {
      Color c;
      if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !ParseColorValue(s[1], c)) {
        Fault(fmt::format("{}: a stop must be [offset 0..1, colour], got {}", field, Shown(s)));
        return;
      }
      // Offsets outside 0 to 1 are pulled to the nearer end without a fault, so 1.2 becomes 1.
      // Stops stay in the order of the file; they are not sorted.
      p.stops.push_back({std::clamp(s[0].get<float>(), 0.0f, 1.0f), c});
    }
  }

 private:
  std::string where_;
  std::vector<std::string>& faults_;
};

// Finds the one key that names the geometry, fills the fields belonging to that kind, then reads
// the paint. It returns early only where there is no geometry object to read; otherwise it carries
// on after a fault so that the rest of the shape is checked too. The result is the Reader's whole
// flag, so `s` is usable only on true.
bool ReadShape(const json& j, SpriteShape& s, Reader& r) {
  if (!j.is_object()) {
    r.Fault("a shape must be an object, got " + Shown(j));
    return false;
  }
  static const std::set<std::string> kKinds = {"circle", "capsule", "box", "polygon"};
  static const std::set<std::string> kPaint = {"fill", "outline", "outlineWidth", "comment"};
  std::string kind;
  for (auto& [k, _] : j.items()) {
    if (kKinds.count(k)) {
      if (!kind.empty()) r.Fault(fmt::format("a shape has both \"{}\" and \"{}\"", kind, k));
      kind = k;
    } else if (!kPaint.count(k)) {
      r.Fault(fmt::format("unknown key \"{}\" (circle, capsule, box, polygon, fill, outline, outlineWidth)", k));
    }
  }
  if (kind.empty()) {
    r.Fault("a shape needs one of \"circle\", \"capsule\", \"box\", \"polygon\"");
    return false;
  }
  const json& g = j[kind];
  if (!g.is_object()) {
    r.Fault(fmt::format("\"{}\" must be an object", kind));
    return false;
  }
  // Looks the key up with contains() first, because operator[] on a const json must not be given a
  // missing key. The null result lets the caller skip that field.
  auto need = [&](const char* key) -> const json* {
    if (!g.contains(key)) {
      r.Fault(fmt::format("\"{}\" needs \"{}\"", kind, key));
      return nullptr;
    }
    return &g[key];
  };
  auto allow = [&](std::initializer_list<const char*> keys) {
    for (auto& item : g.items()) {
      const std::string& k = item.key();
      if (std::none_of(keys.begin(), keys.end(), [&](const char* a) { return k == a; }))
        r.Fault(fmt::format("\"{}\": unknown key \"{}\"", kind, k));
    }
  };
  if (kind == "circle") {
    s.kind = SpriteShape::Kind::Circle;
    allow({"center", "radius"});
    if (auto* c = need("center")) r.Vec(*c, s.center, "circle.center");
    if (auto* rad = need("radius")) r.Number(*rad, s.radius, "circle.radius", true);
  } else if (kind == "capsule") {
    s.kind = SpriteShape::Kind::Capsule;
    allow({"from", "to", "radius"});
    if (auto* a = need("from")) r.Vec(*a, s.from, "capsule.from");
    if (auto* b = need("to")) r.Vec(*b, s.to, "capsule.to");
    if (auto* rad = need("radius")) r.Number(*rad, s.radius, "capsule.radius", true);
  } else if (kind == "box") {
    s.kind = SpriteShape::Kind::Box;
    allow({"center", "size", "corner"});
    if (auto* c = need("center")) r.Vec(*c, s.center, "box.center");
    if (auto* z = need("size")) r.Vec(*z, s.size, "box.size");
    if (g.contains("corner")) r.Number(g["corner"], s.corner, "box.corner", false);
  } else {
    s.kind = SpriteShape::Kind::Polygon;
    allow({"points"});
    if (auto* pts = need("points")) {
      if (!pts->is_array() || pts->size() < 3)
        r.Fault("\"polygon.points\" must list at least three [x, y] points");
      else
        for (auto& p : *pts) {
          Vec2 v;
          if (r.Vec(p, v, "polygon.points")) s.points.push_back(v);
        }
    }
  }
  if (j.contains("fill")) r.Paint(j["fill"], s.fill, "fill", true);
  if (j.contains("outline")) r.Paint(j["outline"], s.outline, "outline", false);
  if (j.contains("outlineWidth")) r.Number(j["outlineWidth"], s.outlineWidth, "outlineWidth", true);
  if (s.fill.kind == SpritePaint::Kind::None && s.outline.kind == SpritePaint::Kind::None)
    r.Fault("a shape needs a \"fill\" or an \"outline\" to be seen");
  return r.ok;
}

}  // namespace

void SpriteCatalog::AddFromText(std::string_view text, const std::string& source, std::vector<std::string>& faults) {
  auto file = ParseCatalogueFile(text, source, "sprites", faults);
  if (!file) return;
  json& j = *file;
  for (auto& [name, def] : j["sprites"].items()) {
    Reader r(source + ": sprite \"" + name + "\"", faults);
    // The first definition stays, which makes the order of loading matter. A sprite rejected for
    // faults was never stored, so a later one of the same name does not count as a repeat.
    if (sprites_.count(name)) {
      r.Fault("defined again (first in " + sprites_[name].source + ")");
      continue;
    }
    if (!def.is_object()) {
      r.Fault("must be an object with \"size\" and \"shapes\"");
      continue;
    }
    SpriteDef d;
    d.name = name;
    d.source = source;
    for (auto& [k, _] : def.items())
      if (k != "size" && k != "shapes" && k != "comment") r.Fault("unknown key \"" + k + "\" (size, shapes)");
    if (!def.contains("size"))
      r.Fault("needs \"size\": [w, h] in world units");
    else if (r.Vec(def["size"], d.size, "size") && (d.size.x <= 0 || d.size.y <= 0))
      r.Fault("\"size\" must be positive");
    if (!def.contains("shapes") || !def["shapes"].is_array() || def["shapes"].empty()) {
      r.Fault("needs \"shapes\": a list of at least one shape");
    } else {
      int i = 0;
      for (auto& sj : def["shapes"]) {
        // Each shape gets its own Reader so that its faults carry its index, counted from 0. That
        // flag is separate from the sprite's, hence the explicit `r.ok = false` below.
        Reader sr(fmt::format("{}: sprite \"{}\" shape {}", source, name, i++), faults);
        SpriteShape s;
        if (ReadShape(sj, s, sr))
          d.shapes.push_back(std::move(s));
        else
          r.ok = false;
      }
    }
    if (r.ok) sprites_.emplace(name, std::move(d));
  }
}

SpriteCatalog SpriteCatalog::LoadDir(const std::filesystem::path& dir, std::vector<std::string>& faults) {
  SpriteCatalog cat;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    faults.push_back(dir.string() + ": no sprite folder");
    return cat;
  }
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory iteration has no fixed order. Sorting makes the fault list repeatable, and also
  // which of two sprites with the same name wins.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in) {
      faults.push_back(f.string() + ": cannot read");
      continue;
    }
    cat.AddFromText(ss.str(), f.string(), faults);
  }
  return cat;
}

// Returns null for an unknown name. The pointer refers to the map's own entry, which std::map does
// not move when further sprites are added.
const SpriteDef* SpriteCatalog::Find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

}  // namespace tf

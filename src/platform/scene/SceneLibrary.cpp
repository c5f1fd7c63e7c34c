/*
 * Turns scene and template JSON into staged objects of a World and gathers what is wrong with the
 * data as fault texts, so one build can report several mistakes. A build goes down the JSON
 * recursively, creates each object, then lets its components read their fields. References to
 * other objects are only queued on the way, because the object they name may come later; once the
 * tree stands they are resolved and written, and after that the messages named in the data are
 * checked against their targets. That order matters, as each step reads what the one before it
 * wrote. Parsed files and the names of failed templates are shared by nested builds through the
 * library's cache, while finished templates are kept by the World.
 */
#include "platform/scene/SceneLibrary.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "platform/scene/MessageCheck.h"
#include "platform/scene/World.h"

namespace tf {

using nlohmann::json;

struct SceneLibrary::Cache {
  // Builders keep pointers to these values while nested templates add more files. A std::map never
  // moves its elements, so those pointers stay good; a container that relocates its elements would
  // break them. Entries are not dropped during the library's life, so a file changed on disk is
  // not read again by it.
  std::map<std::string, json, std::less<>> files;  // parsed files by relative path
  // Templates that failed during the current build: asked for again, they are not rebuilt
  // (their faults are already reported), so a template graph with faults stays cheap.
  std::set<std::string, std::less<>> failedTemplates;
  int builds = 0;  // nesting of Build / Template calls under way
};

namespace {

// Scene data never nests this deep; deeper files are refused before anything walks them.
constexpr int kMaxNesting = 100;

// The text of a value for a fault message, cut to 57 bytes plus "..." when longer than 60. The
// replace handler matters: with the default one, dump throws on invalid UTF-8, and reporting a
// fault would itself fail.
std::string Shown(const json& j) {
  std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// Where in `j` the nesting first goes beyond kMaxNesting ("" when it never does). Walks
// with its own stack, so the depth it checks never costs call depth.
std::string TooDeep(const json& j) {
  struct Step {
    const json* value;
    int depth;
    std::string at;
  };
  std::vector<Step> todo{{&j, 0, ""}};
  while (!todo.empty()) {
    Step s = std::move(todo.back());
    todo.pop_back();
    if (!s.value->is_structured()) continue;
    // The root has depth 0, so 100 nested containers pass (the innermost has depth 99) and the
    // 101st is refused, even when empty. Plain values are skipped above and do not count. The
    // returned place is never empty here, since each level adds at least a "/", which lets callers
    // take "" as fine.
    if (s.depth >= kMaxNesting) return s.at.size() > 60 ? s.at.substr(0, 57) + "..." : s.at;
    if (s.value->is_object())
      for (auto& [k, v] : s.value->items()) todo.push_back({&v, s.depth + 1, s.at + "/" + k});
    else
      for (size_t i = 0; i < s.value->size(); ++i)
        todo.push_back({&(*s.value)[i], s.depth + 1, s.at + "/" + std::to_string(i)});
  }
  return "";
}

// Parses scene data text; a fault names `source` when it is not JSON or nests too deep.
template <class Input>
std::optional<json> ParseData(Input&& in, const std::string& source, std::vector<std::string>& faults) {
  json j;
  try {
    j = json::parse(std::forward<Input>(in), nullptr, true, true);  // comments allowed
  } catch (const json::exception& e) {                              // syntax, and numbers beyond any float (1e400)
    faults.push_back(source + ": not valid JSON: " + e.what());
    return std::nullopt;
  }
  // This has to come before the value is used: both Builder::Node and the dump inside Shown call
  // themselves once per level, so the limit also bounds their call depth.
  if (std::string at = TooDeep(j); !at.empty()) {
    faults.push_back(fmt::format("{}: nested more than {} levels deep at {}", source, kMaxNesting, at));
    return std::nullopt;
  }
  return j;
}

// Leaves `out` untouched on failure, so a field keeps the value it had. The check is made after
// narrowing: 1e300 is a finite double but becomes infinity as a float, and is refused.
bool ReadFloat(const json& j, float& out) {
  if (!j.is_number()) return false;
  const float f = j.get<float>();
  if (!std::isfinite(f)) return false;
  out = f;
  return true;
}

// Accepts whole numbers that fit an int, however they are written: 3, 3.0 and 1e3 pass, 2.5 and
// 3000000000 do not. `out` is untouched on failure.
bool ReadInt(const json& j, int& out) {
  constexpr double kLo = std::numeric_limits<int>::min(), kHi = std::numeric_limits<int>::max();
  // Tested before the signed case because is_number_integer is also true for unsigned values, and
  // one above the int64 range would wrap when read as int64.
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(kHi)) return false;
  } else if (j.is_number_integer()) {
    const auto i = j.get<std::int64_t>();
    if (i < kLo || i > kHi) return false;
  } else if (j.is_number_float()) {
    const double d = j.get<double>();
    if (!std::isfinite(d) || d < kLo || d > kHi || d != std::floor(d)) return false;
  } else {
    return false;
  }
  // Going through double loses nothing, since a double holds any 32-bit int exactly.
  out = static_cast<int>(j.get<double>());
  return true;
}

// Reads an array of minN to maxN numbers. `maxN` must not exceed 4, the size of the buffer, and
// `out` needs room for maxN floats. Nothing is written unless all elements are good, and entries
// of `out` past `n` keep what the caller put there; callers use that for defaults.
bool ReadVec(const json& j, float* out, size_t minN, size_t maxN, size_t& n) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
  float v[4];
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadFloat(j[i], v[i])) return false;
  n = j.size();
  std::copy(v, v + n, out);
  return true;
}

// Takes [r, g, b], [r, g, b, a], "#rrggbb" or "#rrggbbaa"; alpha is 1 when left out. Array values
// are used as given, without clamping to 0..1. "#ff8000" gives 255, 128 and 0, so about (1, 0.502,
// 0, 1).
bool ParseColor(const json& j, Color& c) {
  float v[4] = {1, 1, 1, 1};
  size_t n = 0;
  if (ReadVec(j, v, 3, 4, n)) {
    c = {v[0], v[1], v[2], n == 4 ? v[3] : 1.0f};
    return true;
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      unsigned parts[4] = {255, 255, 255, 255};
      // For 7 characters k runs 0 to 2, for 9 it runs 0 to 3, so parts[3] stays 255 without an
      // alpha pair.
      for (size_t k = 0; k * 2 + 1 < s.size(); ++k) {
        std::string hex = s.substr(1 + k * 2, 2);
        // std::stoul alone would not do: it accepts a sign or leading blank, stops quietly at the
        // first bad digit and throws when there is none.
        if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        parts[k] = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
      }
      c = {parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f};
      return true;
    }
  }
  return false;
}

// The object a reference path names, or what went wrong.
struct RefTarget {
  CompRefBase comp;
  std::string field;
  int element;  // -1 for a single reference
  std::string path;
  ObjectRef scope;  // none: the scene's top level
  const CompRefType* type;
  std::string where;
  // A copy, because the builder takes names off its stack as it leaves each template, long before
  // the reference is resolved.
  std::vector<std::string> chain;  // the templates being placed where the reference is written
};

// "a -> b -> a": the part of `chain` from `name` on, closed by `name`.
std::string CycleText(const std::vector<std::string>& chain, const std::string& name) {
  std::string out;
  for (auto it = std::find(chain.begin(), chain.end(), name); it != chain.end(); ++it) out += *it + " -> ";
  return out + name;
}

}  // namespace

// Builds one scene or template into the world as staged objects.
class Builder {
 public:
  // `chain` holds the templates already being built by outer builders when this one was started
  // for a "template:" reference; without it a cycle running through references would not be
  // noticed. The cache and fault list are held by reference and must outlive the builder.
  Builder(World& w, SceneLibrary& lib, SceneLibrary::Cache& cache, std::vector<std::string>& faults,
          std::vector<std::string> chain = {})
      : w_(w), lib_(lib), cache_(cache), faults_(faults), stack_(std::move(chain)) {}

  void Fault(const std::string& where, const std::string& what) { faults_.push_back(where + ": " + what); }

  // Returns the parsed file, or null after adding a fault. Files that fail are not cached, so a
  // later request tries them again and reports them again.
  const json* LoadFile(const std::string& rel, const std::string& where) {
    if (auto it = cache_.files.find(rel); it != cache_.files.end()) return &it->second;
    std::filesystem::path p = lib_.DataDir() / rel;
    std::ifstream in(p);
    if (!in) {
      Fault(where, "cannot read " + p.string());
      return nullptr;
    }
    std::optional<json> j = ParseData(in, p.string(), faults_);
    if (!j) return nullptr;
    return &cache_.files.emplace(rel, std::move(*j)).first->second;
  }

  // Builds `node` under `parent`. `scope` is where references written in this node resolve;
  // ownScope makes the object built here the scope (the top of a template file).
  ObjectRef Node(const json& node, ObjectRef parent, const std::string& file, ObjectRef scope, bool ownScope,
                 bool asTemplate) {
    // Until the object exists, its place in fault texts is put together from the parent's path and
    // the name in the data. It is worked out again from the real object below, and once more after
    // a rename.
    std::string where =
        file + ": " + (parent ? parent->Path() + "/" : "") +
        (node.is_object() && node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>()
                                                                               : "(unnamed)");
    if (!node.is_object()) {
      Fault(where, "an object entry must be a JSON object, got " + Shown(node));
      return {};
    }
    static const std::set<std::string> kKeys = {"name",     "tag", "active",     "position", "rotation", "scale",
                                                "template", "set", "components", "children", "comment"};
    for (auto& [k, _] : node.items())
      if (!kKeys.count(k)) Fault(where, "unknown key \"" + k + "\"");

    ObjectRef obj;
    // A node that places a template first builds the template's own top node under the same
    // parent, then applies its own keys to that object. So the placing node's name, tag, transform
    // and "set" win over what the template file says.
    if (node.contains("template")) {
      const json& t = node["template"];
      if (!t.is_string()) {
        Fault(where, "\"template\" must be a template name");
        return {};
      }
      std::string name = t.get<std::string>();
      // A template that places itself, directly or through others, would recurse without end.
      if (std::find(stack_.begin(), stack_.end(), name) != stack_.end()) {
        Fault(where, "template cycle: " + CycleText(stack_, name));
        return {};
      }
      std::string rel = "templates/" + name + ".json";
      const json* tj = LoadFile(rel, where);
      if (!tj) return {};
      // The name is on the stack just while its file is being built, so two siblings may place the
      // same template, and only real nesting counts as a cycle. The file gets an empty scope with
      // ownScope set: references written in it resolve inside the new object, not in the scene
      // around it.
      stack_.push_back(name);
      obj = Node(*tj, parent, "data/" + rel, {}, true, asTemplate);
      stack_.pop_back();
      if (!obj) return {};
    } else {
      auto named = node.find("name");
      obj = w_.CreateStaged(named != node.end() && named->is_string() ? named->get<std::string>() : "GameObject",
                            parent, asTemplate);
      // A template placed at the top level is added by the inner Node call, which gets the same
      // empty parent, so it is listed once.
      if (!parent) roots_.push_back(obj);
    }
    // For a node that places a template, ownScope is false and `scope` stays the outer one. Its
    // components and "set" values can therefore refer to objects outside the template.
    if (ownScope) scope = obj;
    GameObject& o = *obj.Get();
    where = file + ": " + o.Path();

    if (auto it = node.find("name"); it != node.end()) {
      if (it->is_string())
        o.SetName(it->get<std::string>());
      else
        Fault(where, "\"name\" must be a string, got " + Shown(*it));
    }
    where = file + ": " + o.Path();
    if (auto it = node.find("tag"); it != node.end()) {
      if (it->is_string())
        o.SetTag(it->get<std::string>());
      else
        Fault(where, "\"tag\" must be a string, got " + Shown(*it));
    }
    if (auto it = node.find("active"); it != node.end()) {
      if (it->is_boolean())
        o.activeSelf_ = it->get<bool>();
      else
        Fault(where, "\"active\" must be true or false, got " + Shown(*it));
    }
    Transform(o, node, where);
    // On a placed template these come on top of the components the template brought; the fields of
    // one it already has are changed through "set".
    if (auto it = node.find("components"); it != node.end()) {
      if (!it->is_array())
        Fault(where, "\"components\" must be an array, got " + Shown(*it));
      else
        for (auto& c : *it) AddComponent(o, c, where, scope);
    }
    if (auto it = node.find("children"); it != node.end()) {
      if (!it->is_array())
        Fault(where, "\"children\" must be an array, got " + Shown(*it));
      else
        Entries(*it, obj, file, scope, asTemplate);
    }
    // Last, because the paths may name children and components added above, including those from a
    // template. The json type keeps its keys sorted, so overrides run in key order, not in file
    // order: ":+Mover" comes before ":Mover.speed", so a component can be added by one key and
    // adjusted by another. A renamed child is found by its new name from the next key on.
    if (auto it = node.find("set"); it != node.end()) {
      if (!it->is_object())
        Fault(where, "\"set\" must be an object of \"path:Property\" keys, got " + Shown(*it));
      else
        for (auto& [k, v] : it->items()) Override(o, k, v, where, scope);
    }
    return obj;
  }

  // The entries of an "objects" or "children" array in order: each an object, or a table of
  // objects placed from one cell template.
  void Entries(const json& list, ObjectRef parent, const std::string& file, ObjectRef scope, bool asTemplate) {
    for (auto& e : list) {
      if (e.is_object() && e.contains("table"))
        Table(e, parent, file, scope, asTemplate);
      else
        Node(e, parent, file, scope, false, asTemplate);
    }
  }

  // {"table": {"template": "menu/cell", "columns": ["name", "position", "pic:SpriteRenderer.sprite"],
  // "rows": [["a", [0, 1, 0], "axe"], ...]}}: each row is the cell template placed with its values, a
  // column being an object key ("name", "position", ...) or a "set" key. A row written as an object
  // is placed as it is, so a cell of another shape keeps its place among the others.
  void Table(const json& entry, ObjectRef parent, const std::string& file, ObjectRef scope, bool asTemplate) {
    const std::string where = file + ": " + (parent ? parent->Path() + "/" : "") + "(table)";
    for (auto& [k, _] : entry.items())
      if (k != "table" && k != "comment") Fault(where, "unknown key \"" + k + "\"");
    const json& t = entry["table"];
    if (!t.is_object()) return Fault(where, "\"table\" must be an object, got " + Shown(t));
    for (auto& [k, _] : t.items())
      if (k != "template" && k != "columns" && k != "rows" && k != "comment") Fault(where, "unknown key \"" + k + "\"");
    auto cell = t.find("template");
    if (cell == t.end() || !cell->is_string()) return Fault(where, "\"template\" must be a template name");
    auto columns = t.find("columns");
    auto rows = t.find("rows");
    if (columns == t.end() || !columns->is_array()) return Fault(where, "\"columns\" must be an array of keys");
    if (rows == t.end() || !rows->is_array()) return Fault(where, "\"rows\" must be an array");
    static const std::set<std::string> kObjectKeys = {"name", "tag", "active", "position", "rotation", "scale"};
    std::vector<std::string> keys;
    for (auto& c : *columns) {
      if (!c.is_string()) return Fault(where, "a column must be a key, got " + Shown(c));
      std::string key = c.get<std::string>();
      // Keys such as "children" or "components" are not allowed as columns. A colon marks a "set"
      // key, as in "pic:SpriteRenderer.sprite".
      if (!kObjectKeys.count(key) && key.find(':') == std::string::npos)
        return Fault(where, "column \"" + key + "\" is neither an object key nor a \"path:Property\" key");
      // Values are stored under their key, so the second column would silently replace the first.
      if (std::find(keys.begin(), keys.end(), key) != keys.end())
        return Fault(where, "column \"" + key + "\" is given twice");
      keys.push_back(std::move(key));
    }
    for (size_t i = 0; i < rows->size(); ++i) {
      const json& row = (*rows)[i];
      if (row.is_object()) {
        Node(row, parent, file, scope, false, asTemplate);
        continue;
      }
      // Values match columns by position, so a row of the wrong length cannot be placed. It alone
      // is skipped and the rest go on, whereas a bad column above gives up the whole table.
      if (!row.is_array() || row.size() != keys.size()) {
        Fault(where,
              fmt::format("row {} must be an object or an array of {} values, got {}", i, keys.size(), Shown(row)));
        continue;
      }
      // With columns name, position and pic:SpriteRenderer.sprite, the row ["a", [0, 1, 0], "axe"]
      // becomes {"template": "menu/cell", "name": "a", "position": [0, 1, 0], "set":
      // {"pic:SpriteRenderer.sprite": "axe"}}. From there it is an ordinary node, with the same
      // checks.
      json node = {{"template", *cell}};
      for (size_t k = 0; k < keys.size(); ++k) {
        if (kObjectKeys.count(keys[k]))
          node[keys[k]] = row[k];
        else
          node["set"][keys[k]] = row[k];
      }
      Node(node, parent, file, scope, false, asTemplate);
    }
  }

  // Changes just the parts whose keys are present, so it serves both whole nodes and single "set"
  // properties. It writes the staged object's local fields directly instead of calling the
  // setters.
  void Transform(GameObject& o, const json& node, const std::string& where) {
    float v[3] = {0, 0, 0};
    size_t n = 0;
    if (auto it = node.find("position"); it != node.end()) {
      // Two numbers keep the z the object already has: placing a template that stands at z 5 with
      // [1, 2] gives (1, 2, 5).
      v[2] = o.localPosition_.z;
      if (ReadVec(*it, v, 2, 3, n))
        o.localPosition_ = {v[0], v[1], v[2]};
      else
        Fault(where, "\"position\" must be [x, y] or [x, y, z], got " + Shown(*it));
    }
    if (auto it = node.find("rotation"); it != node.end()) {
      float r[3] = {0, 0, 0};
      if (ReadFloat(*it, r[2]))
        o.localRotation_ = Quat::Euler({0, 0, r[2]});
      else if (ReadVec(*it, r, 3, 3, n))
        o.localRotation_ = Quat::Euler({r[0], r[1], r[2]});
      else
        Fault(where, "\"rotation\" must be degrees about z or [x, y, z] Euler degrees, got " + Shown(*it));
    }
    if (auto it = node.find("scale"); it != node.end()) {
      // One number scales all axes, so 2 gives (2, 2, 2). With two numbers z becomes 1, whatever
      // it was before, unlike position: [2, 3] gives (2, 3, 1).
      float s[3] = {1, 1, 1};
      if (ReadFloat(*it, s[0]))
        o.localScale_ = {s[0], s[0], s[0]};
      else if (ReadVec(*it, s, 2, 3, n))
        o.localScale_ = {s[0], s[1], n == 3 ? s[2] : 1.0f};
      else
        Fault(where, "\"scale\" must be a number, [x, y] or [x, y, z], got " + Shown(*it));
    }
  }

  void AddComponent(GameObject& o, const json& c, const std::string& where, ObjectRef scope) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      Fault(where, "a component entry needs a \"type\" name, got " + Shown(c));
      return;
    }
    std::string type = c["type"].get<std::string>();
    const ComponentType* t = w_.registry().Find(type);
    if (!t) {
      Fault(where, "unknown component \"" + type + "\"");
      return;
    }
    Component& comp = w_.AddStagedComponent(o, t->create());
    ApplyFields(comp, c, where, scope, true);
    // Just noted here. The message's target may be a reference that is still queued, so the check
    // has to wait until ResolveAll has run.
    if (t->sends || t->sendsInScene) senders_.push_back({comp.RefBase(), where});
  }

  void ApplyFields(Component& comp, const json& fields, const std::string& where, ObjectRef scope, bool allowType);

  void Override(GameObject& root, const std::string& key, const json& value, const std::string& where,
                ObjectRef scope) {
    // Split at the last colon, so an object name in the path may contain one but the property may
    // not. "_Body/Arm:SpriteRenderer.sprite" gives the path "_Body/Arm" and the property
    // "SpriteRenderer.sprite"; an empty path or "." means the top object.
    auto colon = key.rfind(':');
    if (colon == std::string::npos) {
      Fault(where, "\"set\" key \"" + key + "\" must be \"path:Property\" (\":Stats.hp\" for the top object)");
      return;
    }
    std::string path = key.substr(0, colon), prop = key.substr(colon + 1);
    GameObject* target = &root;
    if (!path.empty() && path != ".") {
      std::stringstream ss(path);
      std::string part;
      while (std::getline(ss, part, '/')) {
        ObjectRef c = target->FindChild(part);
        if (!c) {
          Fault(where, "\"set\" key \"" + key + "\": no child \"" + part + "\" under " + target->Path());
          return;
        }
        target = c.Get();
      }
    }
    std::string w = where + " (set \"" + key + "\")";
    if (prop == "active") {
      if (value.is_boolean())
        target->activeSelf_ = value.get<bool>();
      else
        Fault(w, "expected true or false");
    } else if (prop == "name" || prop == "tag") {
      if (!value.is_string())
        Fault(w, "expected a string");
      else if (prop == "name")
        target->SetName(value.get<std::string>());
      else
        target->SetTag(value.get<std::string>());
    } else if (prop == "position" || prop == "rotation" || prop == "scale") {
      // Wrapped as a node with this one key, so the other two parts of the transform stay as they
      // are.
      Transform(*target, json{{prop, value}}, w);
    } else if (!prop.empty() && prop[0] == '+') {
      if (!value.is_object()) return Fault(w, "expected an object of field values, got " + Shown(value));
      // A "+Type" key adds a component. The value is copied to put the type in, which makes it
      // look like an entry of "components"; a "type" already in the value is replaced.
      json c = value;
      c["type"] = prop.substr(1);
      AddComponent(*target, c, w, scope);
    } else {
      // "Stats.hp" sets one field and "Stats" takes an object of several. Without a dot the
      // position is npos, and substr then returns the whole property as the type name.
      auto dot = prop.find('.');
      std::string type = prop.substr(0, dot);
      Component* comp = target->GetComponentByTypeName(type);
      if (!comp) {
        Fault(w, target->Path() + " has no component " + type);
        return;
      }
      if (dot == std::string::npos) {
        if (!value.is_object())
          Fault(w, "expected an object of field values");
        else
          ApplyFields(*comp, value, w, scope, false);
      } else {
        ApplyFields(*comp, json{{prop.substr(dot + 1), value}}, w, scope, false);
      }
    }
  }

  // The object `t` names; a fault of its own (a cycle, a faulty template) is reported here
  // and sets `reported`.
  ObjectRef ResolvePath(const RefTarget& t, const std::string& field, bool& reported) {
    const std::string& path = t.path;
    ObjectRef scope = t.scope;
    if (path.rfind("template:", 0) == 0) {
      std::string name = path.substr(9);
      // Set before any outcome is known, because each failing way out of this branch adds its own
      // fault and ResolveAll must not add a second.
      reported = true;
      // Example: template a has a field "template:b" and b has one "template:a". The reference in
      // a is queued with chain {a}, b is then built with that chain, and its own reference carries
      // {a, b}, where a is found again.
      if (std::find(t.chain.begin(), t.chain.end(), name) != t.chain.end()) {
        Fault(t.where, field + ": template cycle: " + CycleText(t.chain, name) + " (through \"" + path + "\")");
        return {};
      }
      if (cache_.failedTemplates.count(name)) {
        Fault(t.where, field + ": template \"" + name + "\" has faults");
        return {};
      }
      ObjectRef obj = lib_.Template(w_, name, faults_, t.chain);
      if (!obj) Fault(t.where, field + ": template \"" + name + "\" has faults");
      return obj;
    }
    std::stringstream ss(path);
    std::string part;
    GameObject* at = nullptr;
    // Inside a template the path starts at the template's top object, whose own name is not part
    // of it, and goes down through first matching children; "." stands for the object itself.
    if (scope) {
      at = scope.Get();
      if (path.empty() || path == ".") return scope;
      while (std::getline(ss, part, '/')) {
        if (part == ".") continue;
        ObjectRef c = at->FindChild(part);
        if (!c) return {};
        at = c.Get();
      }
      return at->Ref();
    }
    bool first = true;
    while (std::getline(ss, part, '/')) {
      if (first) {
        first = false;
        // At scene level the first part names a top object of this build, so "HERO/_BodyMain"
        // looks for HERO among roots_ and then for its child. With equal names, the one built
        // first is taken.
        for (auto& r : roots_)
          if (r && r->Name() == part) {
            at = r.Get();
            break;
          }
        if (!at) return {};
        continue;
      }
      ObjectRef c = at->FindChild(part);
      if (!c) return {};
      at = c.Get();
    }
    return at ? at->Ref() : ObjectRef{};
  }

  void ResolveAll();
  const std::vector<std::string>& Chain() const { return stack_; }

  // Filled by LoadVisitor while fields are read, then worked off and emptied by ResolveAll.
  std::vector<RefTarget> refs_;
  std::vector<ObjectRef> roots_;
  std::vector<DataSender> senders_;  // checked once the whole build is done

 private:
  World& w_;
  SceneLibrary& lib_;
  SceneLibrary::Cache& cache_;
  std::vector<std::string>& faults_;
  // Templates being placed right now, outermost first, beginning with the chain handed to the
  // constructor.
  std::vector<std::string> stack_;
};

namespace {

// Fills a component's fields from a JSON object. The component names its fields through
// VisitFields, and each Visit looks up the key of that name: a missing key leaves the field as it
// is, a value of the wrong shape adds a fault. References are queued on the builder rather than
// written.
class LoadVisitor final : public FieldVisitor {
 public:
  LoadVisitor(const json& fields, Builder& b, Component& comp, std::string where, ObjectRef scope)
      : fields_(fields), b_(b), comp_(comp), where_(std::move(where)), scope_(scope) {}

  std::set<std::string> seen;

  void Visit(std::string_view n, bool& v) override {
    if (auto* j = Get(n)) j->is_boolean() ? void(v = j->get<bool>()) : Bad(n, "true or false", *j);
  }
  void Visit(std::string_view n, int& v) override {
    if (auto* j = Get(n))
      if (!ReadInt(*j, v)) Bad(n, "a whole number", *j);
  }
  void Visit(std::string_view n, float& v) override {
    if (auto* j = Get(n))
      if (!ReadFloat(*j, v)) Bad(n, "a number", *j);
  }
  void Visit(std::string_view n, std::string& v) override {
    if (auto* j = Get(n)) j->is_string() ? void(v = j->get<std::string>()) : Bad(n, "a string", *j);
  }
  void Visit(std::string_view n, Vec2& v) override {
    if (auto* j = Get(n)) {
      float f[2];
      size_t k;
      ReadVec(*j, f, 2, 2, k) ? void(v = {f[0], f[1]}) : Bad(n, "[x, y]", *j);
    }
  }
  void Visit(std::string_view n, Vec3& v) override {
    if (auto* j = Get(n)) {
      // Two numbers are enough and give z 0; unlike an object's "position", the earlier z is not
      // kept.
      float f[3] = {0, 0, 0};
      size_t k;
      ReadVec(*j, f, 2, 3, k) ? void(v = {f[0], f[1], f[2]}) : Bad(n, "[x, y, z]", *j);
    }
  }
  void Visit(std::string_view n, Color& v) override {
    if (auto* j = Get(n))
      if (!ParseColor(*j, v)) Bad(n, "a colour [r, g, b, a] or \"#rrggbb\"", *j);
  }
  void Visit(std::string_view n, Sprite& v) override {
    if (auto* j = Get(n)) j->is_string() ? void(v.id = j->get<std::string>()) : Bad(n, "a sprite name", *j);
  }
  void Visit(std::string_view n, ObjectRef& v) override {
    if (auto* j = Get(n)) Ref(n, *j, -1, nullptr, [&] { v = {}; });
  }
  void Visit(std::string_view n, CompRefBase& v, const CompRefType& type) override {
    if (auto* j = Get(n)) Ref(n, *j, -1, &type, [&] { v = {}; });
  }
  void Visit(std::string_view n, std::vector<ObjectRef>& v) override {
    if (auto* j = Get(n)) {
      if (!j->is_array()) return Bad(n, "an array of object paths", *j);
      // The list gets its full length of empty handles now, so that each queued element can later
      // be written by index. A null or empty entry queues nothing and leaves its slot empty.
      v.assign(j->size(), ObjectRef{});
      for (size_t i = 0; i < j->size(); ++i) Ref(n, (*j)[i], static_cast<int>(i), nullptr, [] {});
    }
  }
  void Visit(std::string_view n, std::vector<int>& v) override { Array(n, v, "whole numbers"); }
  void Visit(std::string_view n, std::vector<float>& v) override { Array(n, v, "numbers"); }
  void Visit(std::string_view n, std::vector<std::string>& v) override { Array(n, v, "strings"); }
  void Visit(std::string_view n, std::vector<Sprite>& v) override {
    if (auto* j = Get(n)) {
      if (!j->is_array()) return Bad(n, "an array of sprite names", *j);
      v.clear();
      for (auto& e : *j) {
        if (!e.is_string()) return Bad(n, "an array of sprite names", *j);
        v.push_back({e.get<std::string>()});
      }
    }
  }
  void Visit(std::string_view n, std::vector<Vec2>& v) override {
    if (auto* j = Get(n)) {
      if (!j->is_array()) return Bad(n, "an array of [x, y]", *j);
      v.clear();
      for (auto& e : *j) {
        float f[2];
        size_t k;
        if (!ReadVec(e, f, 2, 2, k)) return Bad(n, "an array of [x, y]", *j);
        v.push_back({f[0], f[1]});
      }
    }
  }

 private:
  const json* Get(std::string_view n) {
    auto it = fields_.find(std::string(n));
    if (it == fields_.end()) return nullptr;
    // Recorded before the value is checked, so a known field with a bad value gives one fault and
    // is not reported as unknown as well.
    seen.emplace(n);
    return &*it;
  }
  void Bad(std::string_view n, const char* expected, const json& got) {
    b_.Fault(where_, fmt::format("{}.{}: expected {}, got {}", comp_.TypeName(), n, expected, Shown(got)));
  }
  template <class T>
  void Array(std::string_view n, std::vector<T>& v, const char* what) {
    auto* j = Get(n);
    if (!j) return;
    // Collected on the side, so the field changes only when the whole array fits.
    std::vector<T> out;
    bool ok = j->is_array();
    if (ok)
      for (auto& e : *j) {
        T value{};
        if constexpr (std::is_same_v<T, std::string>)
          ok = e.is_string() && (value = e.get<std::string>(), true);
        else if constexpr (std::is_same_v<T, int>)
          ok = ReadInt(e, value);
        else
          ok = ReadFloat(e, value);
        if (!ok) break;
        out.push_back(std::move(value));
      }
    if (!ok) return Bad(n, (std::string("an array of ") + what).c_str(), *j);
    v = std::move(out);
  }
  template <class Clear>
  void Ref(std::string_view n, const json& j, int element, const CompRefType* type, Clear clear) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return clear();
    if (!j.is_string()) return Bad(n, "an object path such as \"HERO/_BodyMain\" or null", j);
    // Not looked up yet, since the path may name an object that is built later. Scope, place and
    // template chain are stored along with it because they belong to the node being read now.
    b_.refs_.push_back(
        {comp_.RefBase(), std::string(n), element, j.get<std::string>(), scope_, type, where_, b_.Chain()});
  }

  const json& fields_;
  Builder& b_;
  Component& comp_;
  std::string where_;
  ObjectRef scope_;
};

// Writes one field, found by name, once its reference is resolved.
class SetRefVisitor final : public ReferenceVisitor {
 public:
  SetRefVisitor(const RefTarget& t, ObjectRef target, std::string& error) : t_(t), target_(target), error_(error) {}
  void Visit(std::string_view n, ObjectRef& v) override {
    if (n == t_.field && t_.element < 0) v = target_;
  }
  void Visit(std::string_view n, CompRefBase& v, const CompRefType& type) override {
    if (n != t_.field) return;
    // `target_` must be alive here; ResolveAll makes sure of that before it creates this visitor.
    Component* c = type.find(*target_.Get());
    if (!c)
      error_ = fmt::format("{} has no {}", target_->Path(), type.typeName);
    else
      v = c->RefBase();
  }
  void Visit(std::string_view n, std::vector<ObjectRef>& v) override {
    // The size is checked because a later "set" may have put a shorter list in place after this
    // element was queued.
    if (n == t_.field && t_.element >= 0 && t_.element < static_cast<int>(v.size())) v[t_.element] = target_;
  }

 private:
  const RefTarget& t_;
  ObjectRef target_;
  std::string& error_;
};

}  // namespace

void Builder::ApplyFields(Component& comp, const json& fields, const std::string& where, ObjectRef scope,
                          bool allowType) {
  if (!fields.is_object()) {
    Fault(where, std::string(comp.TypeName()) + ": expected an object of field values");
    return;
  }
  LoadVisitor v(fields, *this, comp, where, scope);
  // Must run before the loop below, which takes the names the visitor has seen as the known
  // fields. What is left is "type" in a component entry, the "enabled" switch common to
  // components, or an unknown key.
  comp.VisitFields(v);
  for (auto& [k, val] : fields.items()) {
    if (v.seen.count(k)) continue;
    if (allowType && k == "type") continue;
    if (k == "enabled") {
      if (val.is_boolean())
        comp.enabled_ = val.get<bool>();
      else
        Fault(where, std::string(comp.TypeName()) + ".enabled: expected true or false");
      continue;
    }
    Fault(where, fmt::format("{} has no field \"{}\"", comp.TypeName(), k));
  }
}

void Builder::ResolveAll() {
  // References go in the order they were queued, so where a template and the node placing it both
  // name a target for one field, the placing node's comes later and wins. The list does not grow
  // during the loop: templates built on the way use a builder of their own.
  for (auto& t : refs_) {
    Component* c = t.comp.GetBase();
    if (!c) continue;
    std::string field =
        fmt::format("{}.{}{}", c->TypeName(), t.field, t.element >= 0 ? fmt::format("[{}]", t.element) : "");
    bool reported = false;
    ObjectRef target = ResolvePath(t, field, reported);
    if (!target) {
      if (!reported)
        Fault(t.where, fmt::format("{}: no object at \"{}\"{}", field, t.path,
                                   t.scope ? " (inside " + t.scope->Path() + ")" : ""));
      continue;
    }
    std::string error;
    SetRefVisitor sv(t, target, error);
    c->VisitFields(sv);
    if (!error.empty()) Fault(t.where, field + ": " + error);
  }
  refs_.clear();
}

// --- SceneLibrary -----------------------------------------------------------------------

SceneLibrary::SceneLibrary(std::filesystem::path dataDir)
    : dataDir_(std::move(dataDir)), cache_(std::make_unique<Cache>()) {
  // Problems with the list do not stop construction. They are kept in listFaults_, which CheckAll
  // puts at the head of its result.
  AddList(kPlayersList);
}

// Appends the names of one list file to the known scenes, so list order decides the places PlaceOf
// returns. A bad or repeated name is skipped with a fault and the rest are still taken; names from
// lists added earlier count as repeats too.
void SceneLibrary::AddList(std::string_view fileName) {
  std::filesystem::path list = dataDir_ / fileName;
  std::ifstream in(list);
  if (!in) {
    listFaults_.push_back("cannot read the scene list " + list.string());
    return;
  }
  std::optional<json> j = ParseData(in, list.string(), listFaults_);
  if (!j) return;
  if (!j->is_object() || !j->contains("scenes") || !(*j)["scenes"].is_array()) {
    listFaults_.push_back(list.string() + ": expected {\"scenes\": [\"name\", ...]}");
    return;
  }
  for (auto& s : (*j)["scenes"]) {
    if (!s.is_string() || s.get<std::string>().empty()) {
      listFaults_.push_back(list.string() + ": scene names must be non-empty strings, got " + Shown(s));
      continue;
    }
    if (PlaceOf(s.get<std::string>()) >= 0) {
      listFaults_.push_back(list.string() + ": scene \"" + s.get<std::string>() + "\" is listed twice");
      continue;
    }
    scenes_.push_back(s.get<std::string>());
  }
}

// Defined here, where Cache is a complete type; the unique_ptr that holds it cannot delete it
// otherwise.
SceneLibrary::~SceneLibrary() = default;

int SceneLibrary::PlaceOf(std::string_view name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i] == name) return static_cast<int>(i);
  return -1;
}

namespace {

// Marks a build under way; the outermost one starts with no template marked as failed.
class BuildScope {
 public:
  // Building a scene takes the count from 0 to 1 and clears the marks; a template it asks for goes
  // from 1 to 2 and keeps them. The next outermost build therefore tries failed templates afresh.
  // The destructor counts down on exceptions too.
  explicit BuildScope(SceneLibrary::Cache& cache) : cache_(cache) {
    if (cache_.builds++ == 0) cache_.failedTemplates.clear();
  }
  ~BuildScope() { --cache_.builds; }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  SceneLibrary::Cache& cache_;
};

void ReadScene(Builder& b, SceneBuild& out, const json& j, const std::string& source) {
  if (!j.is_object()) {
    b.Fault(source, "a scene must be a JSON object with \"objects\"");
    return;
  }
  static const std::set<std::string> kKeys = {"objects", "fixedStep", "gravity", "comment"};
  for (auto& [k, _] : j.items())
    if (!kKeys.count(k)) b.Fault(source, "unknown key \"" + k + "\"");
  if (auto it = j.find("fixedStep"); it != j.end()) {
    float step = 0;
    if (ReadFloat(*it, step) && step > 0)
      out.fixedStep = step;
    else
      b.Fault(source, "\"fixedStep\" must be a positive number of seconds, got " + Shown(*it));
  }
  if (auto it = j.find("gravity"); it != j.end()) {
    float g[2];
    size_t n;
    if (ReadVec(*it, g, 2, 2, n))
      out.gravity = {g[0], g[1]};
    else
      b.Fault(source, "\"gravity\" must be [x, y], got " + Shown(*it));
  }
  auto objs = j.find("objects");
  if (objs == j.end() || !objs->is_array()) {
    b.Fault(source, "\"objects\" must be an array");
    return;
  }
  // Empty parent and scope: the entries become roots_, and their references are looked up from the
  // top of the scene. ResolveAll follows once the whole list is built, so an object may refer to
  // one further down.
  b.Entries(*objs, {}, source, {}, false);
  b.ResolveAll();
}

SceneBuild BuildScene(World& world, SceneLibrary& lib, SceneLibrary::Cache& cache, const json& j,
                      const std::string& source) {
  BuildScope scope(cache);
  SceneBuild out;
  Builder b(world, lib, cache, out.faults);
  try {
    ReadScene(b, out, j, source);
    CheckDataMessages(world.registry(), b.senders_, b.roots_, out.faults);
  } catch (const std::exception& e) {
    // Every shape is checked before it is read; this only keeps a missed one from taking
    // the game down.
    b.Fault(source, std::string("could not be read: ") + e.what());
  }
  // Handed over even when there are faults, so the caller has to discard the staged objects it
  // does not want, as CheckAll does.
  out.roots = b.roots_;
  return out;
}
}  // namespace

SceneBuild SceneLibrary::Build(World& world, std::string_view sceneName) {
  SceneBuild out;
  if (PlaceOf(sceneName) < 0) {
    out.faults.push_back(fmt::format("scene \"{}\" is not in the scene list", sceneName));
    return out;
  }
  std::string rel = "scenes/" + std::string(sceneName) + ".json";
  // This builder serves only to load the file. Its faults matter just when that fails; otherwise
  // BuildScene starts a fresh builder with the result's own list.
  std::vector<std::string> faults;
  Builder b(world, *this, *cache_, faults);
  const json* j = b.LoadFile(rel, "scene \"" + std::string(sceneName) + "\"");
  if (!j) {
    out.faults = std::move(faults);
    return out;
  }
  return BuildScene(world, *this, *cache_, *j, "data/" + rel);
}

// Builds from text instead of a listed file: the scene list is not consulted and the parsed text
// is not cached. `source` is just the label in faults; templates the text names still come from
// the data directory.
SceneBuild SceneLibrary::BuildFromText(World& world, std::string_view text, std::string source) {
  SceneBuild out;
  std::optional<json> j = ParseData(text, source, out.faults);
  if (!j) return out;
  return BuildScene(world, *this, *cache_, *j, source);
}

ObjectRef SceneLibrary::Template(World& world, std::string_view name, std::vector<std::string>& faults) {
  return Template(world, name, faults, {});
}

ObjectRef SceneLibrary::Template(World& world, std::string_view name, std::vector<std::string>& faults,
                                 const std::vector<std::string>& chain) {
  auto& cache = world.TemplateCache();
  // The handle is tested as well as found, so a template whose object has since been removed is
  // built again. The cache is the world's because the handles point into that world.
  if (auto it = cache.find(std::string(name)); it != cache.end() && it->second) return it->second;
  BuildScope scope(*cache_);
  // A list of its own, since the caller's may already hold faults from elsewhere and could not
  // tell whether this template is good.
  std::vector<std::string> own;
  Builder b(world, *this, *cache_, own, chain);
  // Asking for a template is treated like placing it without changes, so Node does the loading,
  // cycle check and scoping.
  json node = {{"template", std::string(name)}};
  ObjectRef obj;
  try {
    obj = b.Node(node, {}, "template \"" + std::string(name) + "\"", {}, false, true);
    b.ResolveAll();
    CheckDataMessages(world.registry(), b.senders_, b.roots_, own);
  } catch (const std::exception& e) {
    b.Fault("template \"" + std::string(name) + "\"", std::string("could not be read: ") + e.what());
  }
  // One fault is enough to give up the whole template. What was staged is discarded, and the name
  // is marked so that further references in this build get a short fault instead of another
  // attempt.
  if (!own.empty()) {
    faults.insert(faults.end(), own.begin(), own.end());
    world.DiscardStaged(b.roots_);
    cache_->failedTemplates.emplace(name);
    return {};
  }
  cache[std::string(name)] = obj;
  return obj;
}

// Builds each listed scene in turn and throws the result away, keeping the faults. `also` sees
// just the scenes without faults, while their objects still exist, and may add to the list. Each
// scene is an outermost build, so a broken template is reported again for each scene that uses it.
std::vector<std::string> SceneLibrary::CheckAll(World& world, const SceneCheck& also) {
  std::vector<std::string> all = listFaults_;
  for (auto& s : scenes_) {
    SceneBuild b = Build(world, s);
    all.insert(all.end(), b.faults.begin(), b.faults.end());
    if (also && b.faults.empty()) also(s, b, all);
    world.DiscardStaged(b.roots);
  }
  return all;
}

}  // namespace tf

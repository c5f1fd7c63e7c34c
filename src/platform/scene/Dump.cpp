// The scene as JSON: every live object with its name, tag, shown state and world position,
// and every component with its declared fields. Byte-identical for identical runs. The
// overlays services draw over the game (World::KeepAsOverlay) are no part of it.
#include <nlohmann/json.hpp>

#include "platform/scene/World.h"

namespace tf {

namespace {
using nlohmann::ordered_json;

ordered_json Num(float f) {
  // Rounded so that the dump reads well; identical runs still give identical text.
  return std::round(static_cast<double>(f) * 1e5) / 1e5;
}
ordered_json Ref(const ObjectRef& r) {
  GameObject* o = r.Get();
  return o ? ordered_json(o->Path()) : ordered_json(nullptr);
}

class DumpVisitor final : public FieldVisitor {
 public:
  ordered_json out = ordered_json::object();
  void Visit(std::string_view n, bool& v) override { out[std::string(n)] = v; }
  void Visit(std::string_view n, int& v) override { out[std::string(n)] = v; }
  void Visit(std::string_view n, float& v) override { out[std::string(n)] = Num(v); }
  void Visit(std::string_view n, std::string& v) override { out[std::string(n)] = v; }
  void Visit(std::string_view n, Vec2& v) override { out[std::string(n)] = {Num(v.x), Num(v.y)}; }
  void Visit(std::string_view n, Vec3& v) override { out[std::string(n)] = {Num(v.x), Num(v.y), Num(v.z)}; }
  void Visit(std::string_view n, Color& v) override { out[std::string(n)] = {Num(v.r), Num(v.g), Num(v.b), Num(v.a)}; }
  void Visit(std::string_view n, Sprite& v) override { out[std::string(n)] = v.id; }
  void Visit(std::string_view n, ObjectRef& v) override { out[std::string(n)] = Ref(v); }
  void Visit(std::string_view n, CompRefBase& v, const CompRefType&) override {
    Component* c = v.GetBase();
    out[std::string(n)] = c ? ordered_json(c->Object().Path()) : ordered_json(nullptr);
  }
  void Visit(std::string_view n, std::vector<ObjectRef>& v) override {
    auto a = ordered_json::array();
    for (auto& r : v) a.push_back(Ref(r));
    out[std::string(n)] = a;
  }
  void Visit(std::string_view n, std::vector<int>& v) override { out[std::string(n)] = v; }
  void Visit(std::string_view n, std::vector<float>& v) override {
    auto a = ordered_json::array();
    for (float f : v) a.push_back(Num(f));
    out[std::string(n)] = a;
  }
  void Visit(std::string_view n, std::vector<std::string>& v) override { out[std::string(n)] = v; }
  void Visit(std::string_view n, std::vector<Sprite>& v) override {
    auto a = ordered_json::array();
    for (auto& s : v) a.push_back(s.id);
    out[std::string(n)] = a;
  }
  void Visit(std::string_view n, std::vector<Vec2>& v) override {
    auto a = ordered_json::array();
    for (auto& p : v) a.push_back({Num(p.x), Num(p.y)});
    out[std::string(n)] = a;
  }
};
}  // namespace

std::string World::DumpJson() const {
  ordered_json root;
  root["scene"] = sceneName_;
  root["frame"] = time_.frameCount;
  root["time"] = Num(static_cast<float>(time_.time));
  root["timeScale"] = Num(time_.timeScale);
  auto& objs = root["objects"] = ordered_json::array();
  for (GameObject* o : AllObjects()) {
    if (InOverlay(*o)) continue;
    ordered_json j;
    j["name"] = o->Name();
    j["path"] = o->Path();
    j["tag"] = o->Tag();
    j["shown"] = o->ActiveSelf();
    j["active"] = o->ActiveInHierarchy();
    Vec3 p = o->Position();
    j["position"] = {Num(p.x), Num(p.y), Num(p.z)};
    auto& comps = j["components"] = ordered_json::array();
    for (auto& c : o->Components()) {
      DumpVisitor v;
      c->VisitFields(v);
      ordered_json cj;
      cj["type"] = c->TypeName();
      cj["enabled"] = c->Enabled();
      cj["fields"] = std::move(v.out);
      comps.push_back(std::move(cj));
    }
    objs.push_back(std::move(j));
  }
  // A text shown from the profile may hold bytes that are not UTF-8: they are dumped replaced.
  return root.dump(1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace tf

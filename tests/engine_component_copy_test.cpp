// Copies of components: a component declares its fields once (a base's fields once, in the
// base), and a copy carries exactly those, with every reference into the copied tree pointed
// at the copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "Fixture.h"

namespace tf {
namespace {

using nlohmann::json;

// A base with fields of its own and two components on it.
class Part : public Component {
 public:
  int weight = 0;
  ObjectRef anchor;
  TF_FIELDS(weight, anchor)
};

class Wheel : public Part {
 public:
  float radius = 0;
  TF_COMPONENT_OF(Wheel, Part, radius)
};

// A member that is not declared: a copy must never carry it over unre-pointed.
class Hidden : public Component {
 public:
  ObjectRef declared;
  ObjectRef undeclared;
  TF_COMPONENT(Hidden, declared)
};

// The field names a component visits, in order.
class Names final : public ReferenceVisitor {
 public:
  std::vector<std::string> names;
  void Visit(std::string_view n, bool&) override { names.emplace_back(n); }
  void Visit(std::string_view n, int&) override { names.emplace_back(n); }
  void Visit(std::string_view n, float&) override { names.emplace_back(n); }
  void Visit(std::string_view n, ObjectRef&) override { names.emplace_back(n); }
  void Visit(std::string_view n, CompRefBase&, const CompRefType&) override { names.emplace_back(n); }
  void Visit(std::string_view n, std::vector<ObjectRef>&) override { names.emplace_back(n); }
  using ReferenceVisitor::Visit;
};

TEST(ComponentCopy, ASubclassVisitsItsBaseFieldsFirstAndLoadsDumpsAndCopiesThem) {
  test::Fixture f;
  f.registry.Register<Wheel>();
  f.Load(R"({"objects": [{"name": "Cart", "components": [], "children": [
    {"name": "Axle"},
    {"name": "W", "components": [{"type": "Wheel", "weight": 3, "anchor": "Cart/Axle", "radius": 0.5}]}]}]})");
  Wheel& w = f.Get<Wheel>("W");
  Names names;
  w.VisitFields(names);
  EXPECT_EQ(names.names, (std::vector<std::string>{"weight", "anchor", "radius"}));
  EXPECT_EQ(w.weight, 3);
  EXPECT_EQ(w.anchor, f.Find("Axle"));

  ObjectRef copy = f.world->Instantiate(f.Find("Cart"));
  Wheel& c = *copy->FindChild("W")->GetComponent<Wheel>();
  EXPECT_EQ(c.weight, 3);
  EXPECT_FLOAT_EQ(c.radius, 0.5f);
  EXPECT_EQ(c.anchor, copy->FindChild("Axle")) << "the base's reference is pointed at the copy";

  auto dump = nlohmann::ordered_json::parse(f.world->DumpJson());
  for (auto& o : dump["objects"]) {
    if (o["path"] != "Cart/W") continue;
    EXPECT_EQ(o["components"][0]["fields"].dump(), R"({"weight":3,"anchor":"Cart/Axle","radius":0.5})");
  }
}

TEST(ComponentCopy, AMemberNotDeclaredIsNotCarriedIntoTheCopy) {
  test::Fixture f;
  f.registry.Register<Hidden>();
  f.Load(R"({"objects": [{"name": "Box", "components": [{"type": "Hidden", "declared": "Box/Lid"}],
                          "children": [{"name": "Lid"}]}]})");
  Hidden& original = f.Get<Hidden>("Box");
  original.undeclared = f.Find("Lid");
  ObjectRef copy = f.world->Instantiate(f.Find("Box"));
  Hidden& c = *copy->GetComponent<Hidden>();
  EXPECT_EQ(c.declared, copy->FindChild("Lid"));
  EXPECT_FALSE(c.undeclared.Alive()) << "an undeclared reference still points into the original";
}

// --- every registered type -----------------------------------------------------------------

struct RefField {
  std::string name;
  enum Kind { Object, Component, List } kind;
  std::string typeName;  // of a component reference
};

class RefFields final : public ReferenceVisitor {
 public:
  std::vector<RefField> fields;
  void Visit(std::string_view n, ObjectRef&) override { fields.push_back({std::string(n), RefField::Object, {}}); }
  void Visit(std::string_view n, CompRefBase&, const CompRefType& t) override {
    fields.push_back({std::string(n), RefField::Component, std::string(t.typeName)});
  }
  void Visit(std::string_view n, std::vector<ObjectRef>&) override {
    fields.push_back({std::string(n), RefField::List, {}});
  }
  using ReferenceVisitor::Visit;
};

// Every reference of a component: set ones must lie inside `root`'s tree.
class InsideCheck final : public ReferenceVisitor {
 public:
  explicit InsideCheck(const GameObject& root) : root_(root) {}
  std::vector<std::string> outside;
  int set = 0;
  void Visit(std::string_view n, ObjectRef& v) override { Check(n, v.Get()); }
  void Visit(std::string_view n, CompRefBase& v, const CompRefType&) override {
    Check(n, v.GetBase() ? &v.GetBase()->Object() : nullptr);
  }
  void Visit(std::string_view n, std::vector<ObjectRef>& v) override {
    for (auto& r : v) Check(n, r.Get());
  }
  using ReferenceVisitor::Visit;

 private:
  void Check(std::string_view n, const GameObject* o) {
    if (!o) return;
    ++set;
    if (o != &root_ && !o->IsDescendantOf(root_)) outside.push_back(std::string(n) + " -> " + o->Path());
  }
  const GameObject& root_;
};

// The dumped objects of one tree, with the tree's top name written as "Root".
json DumpedTree(const std::string& dumpText, const std::string& top) {
  json out = json::array();
  const json dump = json::parse(dumpText);  // held here: the loop would outlive a temporary
  for (const auto& o : dump["objects"]) {
    std::string path = o["path"];
    if (path != top && path.rfind(top + "/", 0) != 0) continue;
    std::string text = o.dump();
    for (size_t at = 0; (at = text.find('"' + top, at)) != std::string::npos; at += 5)
      text.replace(at + 1, top.size(), "Root");
    out.push_back(json::parse(text));
  }
  return out;
}

TEST(ComponentCopy, EveryRegisteredTypeCopiesWithEveryReferenceInsideTheCopy) {
  test::Fixture types;
  for (auto& [typeName, type] : types.registry.Types()) {
    SCOPED_TRACE(typeName);
    test::Fixture f;
    RefFields refs;
    type.create()->VisitFields(refs);

    // A hidden tree (nothing of the game runs): the component on "Holder", each reference
    // pointing at another object of the tree.
    json holder = {{"type", typeName}};
    json children = json::array({{{"name", "Other"}}});
    for (auto& r : refs.fields) {
      if (r.kind == RefField::Object) holder[r.name] = "Root/Other";
      if (r.kind == RefField::List) holder[r.name] = {"Root/Other", "Root"};
      if (r.kind == RefField::Component) {
        children.push_back({{"name", "For_" + r.name}, {"components", {{{"type", r.typeName}}}}});
        holder[r.name] = "Root/For_" + r.name;
      }
    }
    children.push_back({{"name", "Holder"}, {"components", {holder}}});
    json scene = {{"objects", {{{"name", "Root"}, {"active", false}, {"children", children}}}}};
    f.Load(scene.dump());
    if (::testing::Test::HasFailure()) return;

    ObjectRef root;  // hidden, so not found by name
    for (GameObject* o : f.world->AllObjects())
      if (o->Name() == "Root") root = o->Ref();
    ObjectRef copy = f.world->Instantiate(root);
    ASSERT_TRUE(copy.Alive());

    GameObject* copiedHolder = copy->FindChild("Holder").Get();
    ASSERT_NE(copiedHolder, nullptr);
    Component* c = copiedHolder->GetComponentByTypeName(typeName);
    ASSERT_NE(c, nullptr);
    InsideCheck inside(*copy);
    c->VisitFields(inside);
    EXPECT_EQ(inside.outside, std::vector<std::string>{});
    EXPECT_EQ(inside.set,
              static_cast<int>(refs.fields.size() + std::count_if(refs.fields.begin(), refs.fields.end(),
                                                                  [](auto& r) { return r.kind == RefField::List; })))
        << "every reference set in the original is set in the copy";

    std::string dump = f.world->DumpJson();
    EXPECT_EQ(DumpedTree(dump, "Root(Clone)"), DumpedTree(dump, "Root"));
  }
}

}  // namespace
}  // namespace tf

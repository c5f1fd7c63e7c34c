// Scene data: templates with overrides, references by path, and faults reported with file,
// object path and field — a faulty scene is refused whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Fixture.h"
#include "platform/physics/Physics.h"
#include "support/TempDir.h"

namespace tf {
namespace {

// Carries one field of each kind the scene reader has to fill: whole number, float, string, object
// reference, component reference and list of references. The tests check both the values it ends
// up with and the faults raised when the data does not fit.
class Holder : public Component {
 public:
  int count = 0;
  float speed = 0;
  std::string label;
  // Given in the data as a path to an object, or as "template:" and a template's name, which
  // yields a prefab instead of an object of the scene.
  ObjectRef target;
  // Found through the object that holds it: box.json gives ".", the Holder's own object, and the
  // reference then leads to that object's RigidBody2D.
  CompRef<RigidBody2D> body;
  std::vector<ObjectRef> list;
  TF_COMPONENT(Holder, count, speed, label, target, body, list)
};

// A data folder of its own, so the game's data is never touched.
class EngineSceneData : public ::testing::Test {
 protected:
  // Folders and scene list are on disk before the SceneLibrary is built on them. Holder is
  // registered here because every template and most scenes below use it. The scene files
  // themselves are left to each test, which must write them before loading.
  void SetUp() override {
    std::filesystem::create_directories(dir / "templates" / "kit");
    std::filesystem::create_directories(dir / "scenes");
    // Order matters: Good gets place 0 and Bad place 1, and the tests load by place as well as by
    // name. A scene missing from this list is refused.
    Write("scenes.json", R"({"scenes": ["Good", "Bad"]})");
    // "Lid" is meant from the box itself, so each placed copy must point at its own child,
    // whatever the scene around it holds.
    Write("templates/kit/box.json", R"({"name": "Box", "tag": "Hero",
      "components": [{"type": "RigidBody2D", "mass": 2}, {"type": "BoxCollider2D"},
                     {"type": "Holder", "count": 1, "target": "Lid", "body": "."}],
      "children": [{"name": "Lid"}]})");
    // A template built on another. The key ":Holder.count" has nothing before the colon, so it
    // addresses the top object; count goes from 1 to 2 and the rest comes from kit/box.
    Write("templates/kit/bigbox.json", R"({"template": "kit/box", "name": "BigBox", "set": {":Holder.count": 2}})");
    f.registry.Register<Holder>();
    f.library = std::make_unique<SceneLibrary>(dir);
    // A plain pointer that owns nothing, so it has to be set again whenever f.library is replaced.
    f.services.scenes = f.library.get();
  }
  // Makes the parent folders first, since some cases write to folders SetUp does not create, such
  // as templates/weapons. An existing file is overwritten. The stream is a temporary, so the text
  // is flushed and closed before the next statement loads it.
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }

  // Declared before f, and members are destroyed in reverse order, so the world and the library go
  // before the folder they read from.
  support::TempDir dir{"scene-data"};
  test::Fixture f;
};

// Three layers meet in "One": kit/box, the variant kit/bigbox over it, and the scene's own "set"
// on top. Later layers win field by field, so what a layer does not name keeps the value from
// below.
TEST_F(EngineSceneData, TemplatesPlaceWithOverridesAndReferencesResolveInTheirOwnTree) {
  Write("scenes/Good.json", R"({"objects": [
    {"template": "kit/bigbox", "name": "One", "position": [3, 4],
     "set": {":Holder": {"speed": 1.5, "label": "first"}, "Lid:tag": "ForHit"}},
    {"template": "kit/box", "name": "Two", "set": {":Holder.list": ["One", "One/Lid", "template:kit/box"]}}]})");
  // The result is the list of faults, empty on success. Comparing it with an empty vector, not
  // calling empty(), makes a failure print the faults.
  ASSERT_EQ(f.world->LoadSceneNow("Good"), std::vector<std::string>{});
  auto& one = f.Get<Holder>("One");
  // The scene's ":Holder" object names only speed and label, so it is merged into the component
  // and does not reset count to 1 or 0.
  EXPECT_EQ(one.count, 2) << "the variant's override";
  EXPECT_FLOAT_EQ(one.speed, 1.5f);
  EXPECT_EQ(one.label, "first");
  EXPECT_TRUE(one.target == f.Get("One").FindChild("Lid")) << "a template's reference names its own child";
  EXPECT_EQ(one.body.Get(), f.Get("One").GetComponent<RigidBody2D>());
  EXPECT_EQ(f.Get("One").FindChild("Lid")->Tag(), "ForHit");
  // Two numbers are enough for a position; z stays 0 here because neither template gives one.
  EXPECT_EQ(f.Get("One").Position(), (Vec3{3, 4, 0}));
  auto& two = f.Get<Holder>("Two");
  ASSERT_EQ(two.list.size(), 3u);
  // These paths are written in the scene, so they start from the scene's top objects, unlike "Lid"
  // inside the template. One list may mix them with prefabs.
  EXPECT_TRUE(two.list[0] == f.Find("One"));
  EXPECT_TRUE(two.list[1] == f.Get("One").FindChild("Lid"));
  ASSERT_TRUE(two.list[2].Alive()) << "a template as a prefab";
  EXPECT_FALSE(two.list[2]->ActiveInHierarchy()) << "prefabs never run";
  EXPECT_FALSE(f.Find("Box")) << "and are never found";
  EXPECT_EQ(f.world->ActiveScenePlace(), 0);
}

// Puts eight separate faults into one scene, so the loader has to carry on after the first and
// report them all. Good is loaded beforehand to show what a refused load leaves in place.
TEST_F(EngineSceneData, EveryFaultIsReportedWithFileObjectAndFieldAndTheSceneIsRefused) {
  Write("scenes/Good.json", R"({"objects": [{"name": "Keep"}]})");
  ASSERT_TRUE(f.world->LoadSceneNow("Good").empty());
  Write("scenes/Bad.json", R"({"objects": [
    {"name": "A", "components": [{"type": "NoSuchThing"}, {"type": "Holder", "count": "three", "colour": 1,
                                  "target": "Nowhere/Else"}]},
    {"template": "kit/missing"},
    {"template": "kit/box", "set": {"Nope:active": false, ":Holder.speed": true}},
    {"name": "B", "flavour": "odd"}]})");
  auto faults = f.world->LoadSceneNow("Bad");
  // Looks for a fragment in any fault, so neither the order of the faults nor the rest of their
  // wording matters.
  auto has = [&](const std::string& needle) {
    for (auto& l : faults)
      if (l.find(needle) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("data/scenes/Bad.json: A: unknown component \"NoSuchThing\""));
  EXPECT_TRUE(has("data/scenes/Bad.json: A: Holder.count: expected a whole number, got \"three\""));
  EXPECT_TRUE(has("Holder has no field \"colour\""));
  EXPECT_TRUE(has("Holder.target: no object at \"Nowhere/Else\""));
  EXPECT_TRUE(has("kit/missing.json"));
  EXPECT_TRUE(has("no child \"Nope\""));
  EXPECT_TRUE(has("Holder.speed: expected a number, got true"));
  EXPECT_TRUE(has("B: unknown key \"flavour\""));
  EXPECT_TRUE(f.Find("Keep")) << "the game stays where it was";
  EXPECT_EQ(f.world->ActiveSceneName(), "Good");
  // A's own name and place are valid, yet it must not appear: the sound parts of a faulty scene
  // are not built either.
  EXPECT_FALSE(f.Find("A"));
}

// A table of cells builds the very objects its rows would written out by hand: same names,
// order, positions and fields, a row written as an object keeping its place among the others.
TEST_F(EngineSceneData, ATableBuildsWhatItsRowsWrittenOutWould) {
  // The template sets values the rows must override or keep: z is 1, count is 1 and the label of
  // "pic" is "none".
  Write("templates/kit/cell.json", R"({"name": "Cell", "tag": "Item", "position": [0, 0, 1],
    "components": [{"type": "Holder", "count": 1, "label": "cell"}],
    "children": [{"name": "pic", "components": [{"type": "Holder", "label": "none"}]}, {"name": "caption"}]})");
  // Array rows match the columns by position: the first gives name a, position [1, 2, 3], count 5
  // and "axe" for the child's label. Row b gives only [3, 4], so z stays at the template's 1. The
  // row written as an object takes nothing from the template.
  Write("scenes/Good.json", R"({"objects": [{"name": "Grid", "position": [10, 0], "children": [
    {"name": "title"},
    {"table": {"template": "kit/cell", "columns": ["name", "position", ":Holder.count", "pic:Holder.label"],
               "rows": [["a", [1, 2, 3], 5, "axe"], {"name": "odd", "tag": "Item"}, ["b", [3, 4], 6, "bow"]]}},
    {"name": "footer"}]}]})");
  // Not a faulty scene this time: it is the hand-written equivalent, under the only other name the
  // scene list holds. "odd" has no components or children, and b's position is spelled out as [3,
  // 4, 1].
  Write("scenes/Bad.json", R"({"objects": [{"name": "Grid", "position": [10, 0], "children": [
    {"name": "title"},
    {"name": "a", "tag": "Item", "position": [1, 2, 3], "components": [{"type": "Holder", "count": 5, "label": "cell"}],
     "children": [{"name": "pic", "components": [{"type": "Holder", "label": "axe"}]}, {"name": "caption"}]},
    {"name": "odd", "tag": "Item"},
    {"name": "b", "tag": "Item", "position": [3, 4, 1], "components": [{"type": "Holder", "count": 6, "label": "cell"}],
     "children": [{"name": "pic", "components": [{"type": "Holder", "label": "bow"}]}, {"name": "caption"}]},
    {"name": "footer"}]}]})");
  // Loads a scene and returns the dumped objects. It uses EXPECT because gtest's ASSERT macros
  // return void and cannot stand in a lambda that returns a value.
  auto objects = [&](const char* scene) {
    EXPECT_EQ(f.world->LoadSceneNow(scene), std::vector<std::string>{});
    return nlohmann::json::parse(f.world->DumpJson())["objects"];
  };
  const nlohmann::json table = objects("Good");
  EXPECT_EQ(table, objects("Bad"));
  // Grid, title, a with pic and caption, odd, b with pic and caption, footer: ten. Guards against
  // two dumps that are equal only because both are empty or cut short.
  ASSERT_EQ(table.size(), 10u);
  // A parent comes before its children and they before its next sibling, so Grid is 0, title 1, a
  // 2, pic 3, caption 4 and odd 5.
  EXPECT_EQ(table[4]["path"], "Grid/a/caption");
  EXPECT_EQ(table[5]["path"], "Grid/odd");
}

// Two templates that each build on the other. The loader has to notice the return to kit/a, and
// the fault spells out the whole chain, ending with the name that repeats.
TEST_F(EngineSceneData, TemplateCyclesAreFaultsNotHangs) {
  Write("templates/kit/a.json", R"({"template": "kit/b"})");
  Write("templates/kit/b.json", R"({"template": "kit/a"})");
  Write("scenes/Bad.json", R"({"objects": [{"template": "kit/a"}]})");
  auto faults = f.world->LoadSceneNow("Bad");
  ASSERT_FALSE(faults.empty());
  bool cycle = false;
  for (auto& l : faults) cycle = cycle || l.find("template cycle: kit/a -> kit/b -> kit/a") != std::string::npos;
  EXPECT_TRUE(cycle);
}

// Malformed scene data that once took the game down (an uncaught exception or a runaway
// recursion) or slipped through unreported: each is a fault naming file, object and field.
struct MalformedCase {
  // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
  // digits and underscores, as gtest requires.
  const char* name;
  // Paths are relative to the data folder. Each case must include scenes/Bad.json, since SetUp
  // does not write it.
  std::vector<std::pair<std::string, std::string>> files;  // written into the data folder; "Bad" is loaded
  std::string fault;                                       // a fragment of one of the faults
};

// gtest finds this by argument-dependent lookup, so it must stay in MalformedCase's namespace.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// All the opening pieces, then all the closing ones: Nested("[", "]", 3) gives "[[[]]]".
std::string Nested(const std::string& open, const std::string& close, int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// Takes SetUp, the data folder and Write from EngineSceneData, and adds GetParam. Each case runs
// with a fresh folder and world.
class EngineSceneDataMalformed : public EngineSceneData, public ::testing::WithParamInterface<MalformedCase> {};

// Loads Good, writes the case's files, then asks for Bad. The expected fault must come both from
// the load and from CheckAll, and Good must still be running after the load.
TEST_P(EngineSceneDataMalformed, IsAFaultAndTheGameStaysWhereItWas) {
  Write("scenes/Good.json", R"({"objects": [{"name": "Keep"}]})");
  ASSERT_TRUE(f.world->LoadSceneNow("Good").empty());
  for (auto& [rel, text] : GetParam().files) Write(rel, text);
  // Returns an AssertionResult instead of a bool so that a failure lists the faults that did come.
  auto has = [&](const std::vector<std::string>& faults) {
    std::string all;
    for (auto& l : faults) {
      if (l.find(GetParam().fault) != std::string::npos) return ::testing::AssertionSuccess();
      // Cut to 300 characters because a fault may quote the faulty value, and one case nests
      // 100000 brackets.
      all += "\n  " + l.substr(0, 300);
    }
    return ::testing::AssertionFailure() << "no fault has \"" << GetParam().fault << "\"; faults:" << all;
  };
  EXPECT_TRUE(has(f.world->LoadSceneNow("Bad")));
  EXPECT_EQ(f.world->ActiveSceneName(), "Good");
  EXPECT_TRUE(f.Find("Keep")) << "the game stays where it was";
  EXPECT_TRUE(has(f.library->CheckAll(*f.world))) << "the data check reports it too";
}

// Names weapons/a through a reference field, not as a child. weapons/a has the catalogue as a
// child, so the two form a loop that a check of nested templates alone would miss.
const std::string kCatalogue =
    R"({"name": "Catalogue", "components": [{"type": "Holder", "list": ["template:weapons/a"]}]})";

// Objects without a usable name appear as "GameObject" in the expected paths. The numbers sit just
// past different limits: 1e400 overflows a double, so the JSON parser rejects the whole file; 1e39
// fits a double but not a float (about 3.4e38), so the field's own check must catch it; 4294967296
// is 2^32, one more than 32 bits can hold. Cycle cases start from either end of the loop, because
// the reported chain begins with the template loaded first. Table rows count from 0, so "row 1" is
// the second.
INSTANTIATE_TEST_SUITE_P(
    Corpus, EngineSceneDataMalformed,
    ::testing::Values(
        MalformedCase{"NameIsANumber",
                      {{"scenes/Bad.json", R"({"objects": [{"name": 5}]})"}},
                      "data/scenes/Bad.json: GameObject: \"name\" must be a string, got 5"},
        MalformedCase{
            "NameIsAnObjectDeepInTheScene",
            {{"scenes/Bad.json", R"({"objects": [{"name": "A", "children": [{"children": [{"name": {"x": 1}}]}]}]})"}},
            "data/scenes/Bad.json: A/GameObject/GameObject: \"name\" must be a string, got {\"x\":1}"},
        MalformedCase{"NameIsNullInATemplatesChild",
                      {{"templates/kit/nameless.json",
                        R"({"name": "Shell", "children": [{"name": "In", "children": [{"name": null}]}]})"},
                       {"scenes/Bad.json", R"({"objects": [{"template": "kit/nameless"}]})"}},
                      "data/templates/kit/nameless.json: Shell/In/GameObject: \"name\" must be a string, got null"},
        MalformedCase{
            "NameIsAnArrayAtATemplatesTop",
            {{"templates/kit/listed.json", R"({"name": [1, 2]})"},
             {"scenes/Bad.json", R"({"objects": [{"name": "A", "children": [{"template": "kit/listed"}]}]})"}},
            "data/templates/kit/listed.json: A/GameObject: \"name\" must be a string, got [1,2]"},
        MalformedCase{"NameIsABooleanInASceneList",
                      {{"scenes/Bad.json", R"({"objects": [{"name": "A"}, {"name": false, "tag": "T"}]})"}},
                      "data/scenes/Bad.json: GameObject: \"name\" must be a string, got false"},
        MalformedCase{"NumberBeyondAnyFloat",
                      {{"scenes/Bad.json", R"({"objects": [{"name": "A", "position": [1e400, 0]}]})"}},
                      "scenes/Bad.json: not valid JSON: [json.exception.out_of_range.406] number overflow"},
        MalformedCase{
            "TemplateReachesItselfThroughAReferenceField",
            {{"templates/weapons/a.json", R"({"name": "Axe", "children": [{"template": "weapons/catalogue"}]})"},
             {"templates/weapons/catalogue.json", kCatalogue},
             {"scenes/Bad.json", R"({"objects": [{"template": "weapons/a"}]})"}},
            "Holder.list[0]: template cycle: weapons/a -> weapons/catalogue -> weapons/a"},
        MalformedCase{
            "CatalogueReachesItselfThroughAnEntry",
            {{"templates/weapons/a.json", R"({"name": "Axe", "children": [{"template": "weapons/catalogue"}]})"},
             {"templates/weapons/catalogue.json", kCatalogue},
             {"scenes/Bad.json", R"({"objects": [{"template": "weapons/catalogue"}]})"}},
            "template cycle: weapons/catalogue -> weapons/a -> weapons/catalogue"},
        MalformedCase{"TemplateNamesItselfAsAPrefab",
                      {{"templates/kit/loop.json",
                        R"({"name": "Loop", "components": [{"type": "Holder", "target": "template:kit/loop"}]})"},
                       {"scenes/Bad.json",
                        R"({"objects": [{"name": "A", "set": {":+Holder": {"target": "template:kit/loop"}}}]})"}},
                      "data/templates/kit/loop.json: Loop: Holder.target: template cycle: kit/loop -> kit/loop"},
        MalformedCase{"NestingTooDeepForAnyField",
                      {{"scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "list": )" +
                                               Nested("[", "]", 100000) + "}]}]}"}},
                      "nested more than 100 levels deep at /objects/0/components/0/list/0"},
        MalformedCase{"WholeNumberOutOfRange",
                      {{"scenes/Bad.json",
                        R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 4294967296}]}]})"}},
                      "data/scenes/Bad.json: A: Holder.count: expected a whole number, got 4294967296"},
        MalformedCase{"NumberTooLargeForAFloatField",
                      {{"scenes/Bad.json", R"({"objects": [{"name": "A", "set": {":+Holder": {"speed": 1e39}}}]})"}},
                      "Holder.speed: expected a number, got 1e+39"},
        MalformedCase{"PositionNotFinite",
                      {{"scenes/Bad.json", R"({"objects": [{"name": "A", "position": [0, -1e39]}]})"}},
                      "data/scenes/Bad.json: A: \"position\" must be [x, y] or [x, y, z], got [0,-1e+39]"},
        MalformedCase{"FixedStepNotFinite",
                      {{"scenes/Bad.json", R"({"fixedStep": 1e39, "objects": []})"}},
                      "data/scenes/Bad.json: \"fixedStep\" must be a positive number of seconds, got 1e+39"},
        MalformedCase{"TableIsNotAnObject",
                      {{"scenes/Bad.json", R"({"objects": [{"table": ["kit/box"]}]})"}},
                      "data/scenes/Bad.json: (table): \"table\" must be an object, got [\"kit/box\"]"},
        MalformedCase{"TableWithAnUnknownKey",
                      {{"scenes/Bad.json",
                        R"({"objects": [{"table": {"template": "kit/box", "columns": [], "rows": [], "cols": []}}]})"}},
                      "data/scenes/Bad.json: (table): unknown key \"cols\""},
        MalformedCase{"TableColumnIsNoKey",
                      {{"scenes/Bad.json",
                        R"({"objects": [{"table": {"template": "kit/box", "columns": ["colour"], "rows": [[1]]}}]})"}},
                      "(table): column \"colour\" is neither an object key nor a \"path:Property\" key"},
        MalformedCase{
            "TableRowOfTheWrongLength",
            {{"scenes/Bad.json", R"({"objects": [{"name": "A", "children": [{"table": {"template": "kit/box",
                          "columns": ["name", ":Holder.count"], "rows": [["one", 1], ["two"]]}}]}]})"}},
            "data/scenes/Bad.json: A/(table): row 1 must be an object or an array of 2 values, got [\"two\"]"},
        MalformedCase{"TableRowNamesAMissingChild",
                      {{"scenes/Bad.json", R"({"objects": [{"table": {"template": "kit/box",
                          "columns": ["name", "Nope:active"], "rows": [["one", false]]}}]})"}},
                      "data/scenes/Bad.json: one: \"set\" key \"Nope:active\": no child \"Nope\" under one"},
        MalformedCase{"AddedComponentWithoutFields",
                      {{"scenes/Bad.json", R"({"objects": [{"name": "A", "set": {":+Holder": 5}}]})"}},
                      "data/scenes/Bad.json: A (set \":+Holder\"): expected an object of field values, got 5"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

// The text stops inside an open array, so parsing fails before any object is read. An unlisted
// name is refused by LoadScene at once, with false, and no frame has to run.
TEST_F(EngineSceneData, BadJsonAndUnknownScenesAreRefused) {
  Write("scenes/Bad.json", "{ \"objects\": [ ");
  auto faults = f.world->LoadSceneNow("Bad");
  ASSERT_FALSE(faults.empty());
  EXPECT_NE(faults.back().find("not valid JSON"), std::string::npos);
  EXPECT_FALSE(f.world->LoadScene("Elsewhere")) << "a name the list does not hold is not loaded";
}

// LoadScene only asks for the change; the swap comes at the end of the frame, so code still
// running in that frame keeps its objects. LoadSceneNow, used for the setup, does not wait.
TEST_F(EngineSceneData, ScenesLoadAtTheEndOfTheFrameAndKeptObjectsSurvive) {
  Write("scenes/Good.json", R"({"objects": [{"name": "Local"}]})");
  ASSERT_TRUE(f.world->LoadSceneNow("Good").empty());
  // Created by code and not by the scene file, so if it were lost, reloading the scene would not
  // bring it back.
  ObjectRef kept = f.world->CreateObject("ADS");
  f.world->DontDestroyOnLoad(kept);
  // Refers to this one object, not to the name: after the reload it is dead although a new "Local"
  // exists.
  ObjectRef local = f.Find("Local");
  // Comes to place 0, which is Good, so the scene is replaced by a fresh copy of itself.
  EXPECT_TRUE(f.world->LoadScene(1 - 1));
  EXPECT_TRUE(local.Alive()) << "until the end of the frame";
  f.Frames(1);
  EXPECT_FALSE(local.Alive());
  EXPECT_TRUE(f.Find("Local")) << "the new copy of the scene";
  EXPECT_TRUE(kept.Alive());
  // The list holds two scenes, so only places 0 and 1 exist.
  EXPECT_FALSE(f.world->LoadScene(7)) << "no scene at that place";
}

// Does not use the EngineSceneData fixture, so the library is the one test::Fixture sets up, not
// one built on a temporary folder. Each fault is added as its own non-fatal failure, so a single
// run shows them all.
TEST(EngineSceneDataGame, EverySceneOfTheGameLoads) {
  test::Fixture f;
  auto faults = f.library->CheckAll(*f.world);
  for (auto& l : faults) ADD_FAILURE() << l;
}

}  // namespace
}  // namespace tf

// The equipped weapon's placement: a copy of the equipped item's template with the item's
// bonuses, lying free where the arena puts it; nothing when the record is faulty.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "battle/WeaponMain.h"
#include "battle/weaponRespawn.h"
#include "platform/store/ProfileStore.h"
#include "profile/WeaponCollector.h"

namespace tf {
namespace {

// Builds the scene text with one spot per placer at x = 5 + 3 * i, so two placers stand at 5 and
// 8. Each spot ends with a comma, and the closing "End" object has none, which keeps the JSON
// valid even with no placers. Gravity is zero so a placed weapon stays at its spot.
std::string PlacementScene(int placers) {
  std::string spots;
  for (int i = 0; i < placers; ++i)
    spots += fmt::format(
        R"({{"name": "WeaponSpot", "position": [{}, 2, 0], "components": [{{"type": "weaponRespawn"}}]}},)", 5 + 3 * i);
  return fmt::format(R"({{"gravity": [0, 0], "objects": [
    {{"name": "_MainConfig", "components": [{{"type": "MainConfig", "players": ["Hero"]}}]}},
    {{"name": "Joystick"}},
    {{"name": "Hero", "position": [-50, 0]}},
    {{"template": "weapons/catalogue"}},
    {{"template": "battle/effects"}},
    {spots}
    {{"name": "End"}}]}})",
                     fmt::arg("spots", spots));
}

class Placement : public ::testing::Test {
 protected:
  void Build(int placers = 1) { f.Load(PlacementScene(placers)); }
  // The profile points at an item in two steps: "weapon" holds the key "4", and key "4" holds the
  // record. Call it before Build, so the record is there when the placer runs.
  void Equip(const std::string& record) {
    f.profile->SetString("weapon", "4");
    f.profile->SetString("4", record);
  }
  GameObject& Template(int index) { return *f.Get<WeaponCollector>("_WeaponCollector").TemplateAt(index); }
  // The "(Clone)" ending separates placed copies from the templates they came from, which carry
  // the same component.
  std::vector<GameObject*> Placed() {
    std::vector<GameObject*> out;
    for (GameObject* o : f.world->AllObjects())
      if (o->GetComponent<WeaponMain>() && o->Name().ends_with("(Clone)")) out.push_back(o);
    return out;
  }
  test::Fixture f;
};

TEST_F(Placement, AFreshProfilePlacesTemplateOneWithoutBonuses) {
  f.profile->SetString("weapon", "1");
  f.profile->SetString("1", "1;0;0;0;0;0;0;0;0");
  Build();
  f.Frames(3);
  auto placed = Placed();
  ASSERT_EQ(placed.size(), 1u);
  GameObject& w = *placed[0];
  EXPECT_EQ(w.Name(), Template(1).Name() + "(Clone)");
  EXPECT_EQ(w.Position().xy(), (Vec2{5, 2}));
  const WeaponMain& t = *Template(1).GetComponent<WeaponMain>();
  EXPECT_FLOAT_EQ(w.GetComponent<WeaponMain>()->damage, t.damage);
  EXPECT_FLOAT_EQ(w.GetComponent<WeaponMain>()->chanceCrit, t.chanceCrit);
  EXPECT_EQ(w.Tag(), "WeaponFree") << "it lies free for the hero to pick up";
  EXPECT_FALSE(f.Get("WeaponSpot").GetComponent<weaponRespawn>()) << "the placer removes itself";
  EXPECT_TRUE(f.Find("WeaponSpot")) << "its object stays";
}

// Bonuses are added to the template's values, not put in their place. They are scaled by kind: the
// 5 is added to damage as it is, while the -5 takes only 0.005 off the drag.
TEST_F(Placement, ACraftedItemPlacesItsTemplateWithItsBonuses) {
  Equip("3;crafted;2;5;4;30;2;-5;3");
  Build();
  f.Frames(3);
  auto placed = Placed();
  ASSERT_EQ(placed.size(), 1u);
  GameObject& w = *placed[0];
  ASSERT_EQ(w.Name(), Template(3).Name() + "(Clone)");
  const WeaponMain& t = *Template(3).GetComponent<WeaponMain>();
  const WeaponMain& m = *w.GetComponent<WeaponMain>();
  EXPECT_FLOAT_EQ(m.damage, t.damage + 5);
  EXPECT_FLOAT_EQ(m.chanceCrit, t.chanceCrit + 4);
  EXPECT_FLOAT_EQ(m.stunCoeficient, t.stunCoeficient + 0.3f);
  EXPECT_FLOAT_EQ(m.chanceDisarm, t.chanceDisarm + 2);
  const RigidBody2D& tb = *Template(3).GetComponent<RigidBody2D>();
  EXPECT_FLOAT_EQ(w.GetComponent<RigidBody2D>()->Mass(), tb.mass + 0.3f);
  // The drag has a floor of 0.001: a template drag of 0.004 less 0.005 would be negative, and the
  // copy gets 0.001.
  EXPECT_FLOAT_EQ(w.GetComponent<RigidBody2D>()->Drag(), std::max(0.001f, tb.linearDrag - 0.005f));
}

TEST_F(Placement, TwoPlacersPlaceTwoCopiesOfTheSameWeapon) {
  Equip("7;0;0;0;0;0;0;0;0");
  Build(2);
  f.Frames(3);
  auto placed = Placed();
  ASSERT_EQ(placed.size(), 2u);
  for (GameObject* w : placed) EXPECT_EQ(w->Name(), Template(7).Name() + "(Clone)");
  // Both spots share y = 2, so only x can tell the copies apart; neither is assumed to come first.
  EXPECT_NE(placed[0]->Position().x, placed[1]->Position().x);
}

TEST_F(Placement, AFaultyRecordPlacesNothing) {
  // An empty record, an index that is no number, one past the catalogue and a negative one. The
  // world is made anew for each, so a weapon left from an earlier record cannot be counted; the
  // profile stays, and Equip overwrites its record.
  for (const char* record : {"", "x;0;0;0;0;0;0;0;0", "999;0;0;0;0;0;0;0;0", "-1;0;0;0;0;0;0;0;0"}) {
    SCOPED_TRACE(record);
    f.world = std::make_unique<World>(f.registry, f.services);
    Equip(record);
    Build();
    f.Frames(3);
    EXPECT_TRUE(Placed().empty());
  }
}

}  // namespace
}  // namespace tf

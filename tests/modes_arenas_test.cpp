// The game's arenas as the modes need them: the scene list and its special places, each
// arena kind's set-ups in place of weapons dropped on bots, the story's bonus chests wired to
// the battle manager's buttons, and survival's leftovers kept from piling up.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "Fixture.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "economy/ChestAnimOpen.h"
#include "modes/survivalLeftovers.h"
#include "modes/survivalRespawn.h"
#include "platform/physics/Physics.h"
#include "profile/Keys.h"
#include "profile/WeaponItems.h"

namespace tf {
namespace {

const std::vector<std::string>& List(test::Fixture& f) { return f.library->SceneList(); }
int PlaceOf(test::Fixture& f, const std::string& scene) {
  const auto& l = List(f);
  return static_cast<int>(std::find(l.begin(), l.end(), scene) - l.begin());
}

TEST(Arenas, TheListHoldsEveryArenaAndTheLateStoryAtPlaces19To23) {
  test::Fixture f;
  std::set<std::string> names(List(f).begin(), List(f).end());
  for (int i = 1; i <= 22; ++i) EXPECT_TRUE(names.count(std::to_string(i))) << "story " << i;
  for (int i = 1; i <= 5; ++i) {
    for (const char* kind : {"Survival", "multiplayer1v1", "multiplayer5", "multiplayer5nw"})
      EXPECT_TRUE(names.count(fmt::format("{}{}", i, kind))) << i << kind;
  }
  EXPECT_TRUE(names.count("TrainingRoom"));
  EXPECT_TRUE(names.count("videoRecord"));
  // No hit effects there and the game-over panel watches them: the late story arenas.
  for (int place = 19; place <= 23; ++place) EXPECT_EQ(List(f)[place], std::to_string(place - 1)) << place;
  for (int level = 1; level <= 22; ++level) EXPECT_EQ(PlaceOf(f, std::to_string(level)), level + 1);
}

TEST(Arenas, HitEffectsShowEverywhereButInTheLateStory) {
  for (const char* scene : {"17", "18", "22", "1Survival"}) {
    SCOPED_TRACE(scene);
    test::Fixture f;
    items::AddNewItem(*f.profile, 1);
    keys::StoryLevel.Set(*f.profile, "5");
    f.LoadScene(scene);
    f.Frames(2);
    ObjectRef weapon;
    for (GameObject* o : f.world->AllObjects())
      if (o->GetComponent<WeaponMain>() && !o->ParentPtr()) weapon = o->Ref();
    ASSERT_TRUE(weapon);
    auto& main = *weapon->GetComponent<WeaponMain>();
    main.StartEffect();
    const bool shown = main.hitEffect->Parent() == weapon;
    EXPECT_EQ(shown, main.SceneNo < 19 || main.SceneNo > 23) << "place " << main.SceneNo;
    EXPECT_EQ(shown, std::string_view(scene) == "17" || std::string_view(scene) == "1Survival");
  }
}

// Every bot of the ladder arenas and of the late story arenas is set up by its mode's component.
TEST(Arenas, EveryLadderAndLateStoryBotCarriesItsModesSetUp) {
  test::Fixture f;
  for (const std::string& scene : List(f)) {
    const bool ladder = scene.find("multiplayer") != std::string::npos;
    const bool late = scene == "18" || scene == "19" || scene == "20" || scene == "21" || scene == "22";
    if (!ladder && !late) continue;
    SCOPED_TRACE(scene);
    test::Fixture g;
    keys::StoryLevel.Set(*g.profile, "30");
    g.LoadScene(scene);
    const MainConfig& manager = g.Get<MainConfig>("_MainConfig");
    ASSERT_GT(manager.players.size(), 1u);
    for (size_t i = 1; i < manager.players.size(); ++i) {
      GameObject& body = *manager.players[i];
      const char* setup = ladder ? "SetBotParams" : "SetBotStoryMode";
      EXPECT_TRUE(body.GetComponentByTypeName(setup)) << body.Path() << " has no " << setup;
    }
  }
}

// The weapon chest of a story level: the victory shows the chest first, its equip button
// equips the won weapon and brings the victory screen.
TEST(Arenas, AStoryLevelsWeaponChestOpensAndItsEquipButtonBringsTheVictoryScreen) {
  test::Fixture f;
  items::AddNewItem(*f.profile, 1);
  keys::StoryLevel.Set(*f.profile, "5");
  f.LoadScene("5");
  f.Frames(2);
  auto& manager = f.Get<MainConfig>("_MainConfig");
  ASSERT_EQ(manager.victoryMainScreen->Name(), "Dialog");
  manager.Victory();
  EXPECT_FALSE(manager.tempWin->ActiveSelf()) << "the victory screen waits";
  f.Frames(100);  // the chest comes after 1.5 s
  ObjectRef chest = f.Find("ChestOpenInGame(Clone)");
  ASSERT_TRUE(chest);
  f.Frames(100);  // and opens 1.5 s later
  EXPECT_EQ(keys::ItemRecord(keys::lastItem.Get(*f.profile)).Get(*f.profile), "3;0;0;0;0;0;0;0;0");
  ObjectRef equip = f.Find("b_equip");
  ASSERT_TRUE(equip) << "the equip button shows with the weapon";
  Input& in = f.world->mutableInput();
  in.pressBegan = true;
  in.pointerWorld = equip->GetComponent<Collider2D>()->WorldCenter();
  in.pointerWorldValid = true;
  f.Frames(1);
  f.Frames(1);
  EXPECT_EQ(keys::weapon.Get(*f.profile), std::to_string(keys::lastItem.Get(*f.profile)));
  EXPECT_FALSE(f.Find("ChestOpenInGame(Clone)"));
  EXPECT_TRUE(manager.tempWin->ActiveSelf());
}

TEST(Arenas, SurvivalKeepsSixFreeWeaponsAtMostAndClearsTheFallensRoots) {
  test::Fixture f;
  std::string weapons;
  for (int i = 0; i < 9; ++i)
    weapons += fmt::format(
        R"({{"template": "weapons/short_sword", "name": "W{}", "position": [{}, 0], "set": {{":tag": "WeaponFree"}}}},)",
        i, 3 * i);
  f.Load(fmt::format(R"J({{"gravity": [0, 0], "objects": [{}
    {{"template": "battle/effects"}}, {{"name": "Joystick"}},
    {{"name": "Bot(Clone)"}}, {{"name": "Bot(Clone)", "children": [{{"name": "piece"}}]}},
    {{"name": "_MainConfig", "components": [{{"type": "MainConfig", "survival": true, "players": [], "deathForWin": 100000}},
                                           {{"type": "survivalLeftovers", "keepFreeWeapons": 6}}]}}]}})J",
                     weapons));
  f.Frames(70);
  int left = 0, roots = 0;
  std::set<std::string> kept;
  for (GameObject* o : f.world->AllObjects()) {
    if (o->GetComponent<WeaponMain>()) ++left, kept.insert(o->Name());
    if (o->Name() == "Bot(Clone)") ++roots;
  }
  EXPECT_EQ(left, 6);
  EXPECT_EQ(kept, (std::set<std::string>{"W3", "W4", "W5", "W6", "W7", "W8"})) << "the longest-lying go first";
  EXPECT_EQ(roots, 1) << "the empty root goes, the one with a piece stays";
}

TEST(Arenas, WhereverTheHeroStandsInASurvivalArenaTheNextBotComesInFarFromHim) {
  // Farther than the camera sees to either side of the hero (9 high, so 16 wide at 16:9).
  constexpr float kFarFromHero = 30;
  for (int n = 1; n <= 5; ++n) {
    const std::string scene = fmt::format("{}Survival", n);
    SCOPED_TRACE(scene);
    test::Fixture f;
    f.ArmProfile();
    f.LoadScene(scene);
    f.Frames(1);
    auto& respawn = f.Get<survivalRespawn>("_MainConfig");
    GameObject& hero = *respawn.HERO;
    const float left = f.Get("Arena/wallLeft").Position().x, right = f.Get("Arena/wallRight").Position().x;
    const Vec3 resp1 = f.Get("resp1").Position(), resp2 = f.Get("resp2").Position();
    ASSERT_LT(left, right);
    for (float x = left + 1; x <= right - 1; x += 0.5f) {
      const Vec3 at{x, -7.5f, 0};
      hero.SetPosition(at);
      respawn.CheckHeroPos();
      const float d = Distance(respawn.resp->Position(), at);
      EXPECT_GE(d, kFarFromHero) << "hero at x = " << x << ", the bot at " << respawn.resp->Name();
      EXPECT_GE(d + 1e-4f, std::max(Distance(resp1, at), Distance(resp2, at))) << "the nearer point, hero at x = " << x;
    }
  }
}

}  // namespace
}  // namespace tf

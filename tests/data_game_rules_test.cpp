// The game's own checks of its scene data (what `--check-data` adds to the engine's): every
// weapon the shop can offer has a price above 0, every chest template a feature names can
// open, and every scene holds the objects its components need. Small fixture scenes break each
// rule; the game's data keeps them all.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "app/DataChecks.h"
#include "support/RunExe.h"

namespace tf::test {
namespace {

// The faults the game's checks find in a fixture scene (which itself must load).
std::vector<std::string> GameFaults(Fixture& f, const std::string& json) {
  // The objects are built staged and checked without a frame being run, then dropped again by
  // DiscardStaged, so neither the check nor the caller depends on components having started.
  SceneBuild build = f.library->BuildFromText(*f.world, json, "fixture");
  // A fault in loading fails the test instead of joining the returned list, so a mistake in the
  // fixture's own JSON cannot pass for the rule fault a case expects. ADD_FAILURE does not stop
  // the function: the game's checks still run and the staged objects are still discarded.
  for (auto& l : build.faults) ADD_FAILURE() << l;
  std::vector<std::string> faults;
  CheckGameData("fixture", build, faults);
  f.world->DiscardStaged(build.roots);
  return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (auto& l : lines) all += l + "\n";
  return all;
}

// Checks the same data by two routes: in this process, where the faults can be listed, and through
// the executable, which covers the command-line option, its exit status and its closing message.
TEST(GameDataRules, TheGamesDataKeepsThemAndTheDataCheckSaysSo) {
  Fixture f;
  const std::vector<std::string> faults = f.library->CheckAll(*f.world, CheckGameData);
  EXPECT_TRUE(faults.empty()) << Joined(faults);
  const support::ExeResult run = support::RunExe("--check-data");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("all scenes load"), std::string::npos) << run.output;
}

TEST(GameDataRules, AWeaponTheShopCanOfferForNoGemsIsAFault) {
  struct Case {
    const char* prices;
    // Searched for as a substring, so a case may give the whole message or just the part that
    // tells it apart.
    const char* fault;  // "" for none
  };
  // Prices go with the three weapons by index. In "[10, 20]" index 2 has no entry and is reported
  // as 0 gems, the same as a written 0; a price below 0 is a fault too.
  const Case cases[] = {
      {"[10, 20, 30]", ""},
      {"[10, 0, 30]",
       "scene \"fixture\": _WeaponCollector: WeaponCollector.weaponPrice[1] is 0 gems, but the weapon shop offers "
       "weapon 1 (\"ShortSword\"); every weapon it offers needs a price above 0"},
      {"[-5, 20, 30]", "weaponPrice[0] is -5 gems"},
      {"[10, 20]", "weaponPrice[2] is 0 gems"},  // no price at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prices);
    Fixture f;
    // The text goes through fmt::format, so the JSON's own braces are doubled and the single {}
    // takes the prices. The ShopMainMenu object is what makes the prices matter, as the last check
    // of this test shows.
    const std::vector<std::string> faults = GameFaults(f, fmt::format(R"({{"objects": [
      {{"name": "_WeaponCollector", "components": [{{"type": "WeaponCollector",
        "Weapons": ["template:weapons/wooden_club", "template:weapons/short_sword", "template:weapons/hand_axe"],
        "weaponPrice": {}}}]}},
      {{"name": "shop", "components": [{{"type": "ShopMainMenu"}}]}}]}})",
                                                                      c.prices));
    if (*c.fault == 0) {
      EXPECT_TRUE(faults.empty()) << Joined(faults);
    } else {
      // ASSERT, as faults[0] is read next. The count of one also proves that the two correctly
      // priced weapons raise nothing.
      ASSERT_EQ(faults.size(), 1u) << Joined(faults);
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
  }
  // The same price of 0 as in a failing case above, but with no ShopMainMenu in the scene.
  Fixture f;
  EXPECT_TRUE(GameFaults(f, R"({"objects": [{"name": "_WeaponCollector", "components": [{"type": "WeaponCollector",
    "Weapons": ["template:weapons/wooden_club"], "weaponPrice": [0]}]}]})")
                  .empty())
      << "a catalogue without a shop sells nothing";
}

TEST(GameDataRules, AChestTemplateThatCannotOpenIsAFault) {
  struct Case {
    const char* chest;  // the "ChestOpen" of a shop offer
    const char* fault;  // "" for none
  };
  // The first three name templates of the game's data, which must pass; the others name objects of
  // the fixture below.
  const Case cases[] = {
      {"template:menu/chestWindow", ""},
      {"template:modes/ChestOpenInGame", ""},
      {"template:modes/ChestOpenScrollInGame", ""},
      {"plain",
       "scene \"fixture\": offer: dailyRewardOnButton.ChestOpen names \"plain\", which cannot open: it has no "
       "ChestAnimOpen"},
      {"noPanel", "its ChestAnimOpen's GetResorces is no reward panel (GetResources)"},
      {"noPicture", "its ChestAnimOpen's GetWeapon is no picture (SpriteRenderer)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chest);
    Fixture f;
    // Each bad chest breaks one rule: "plain" has no ChestAnimOpen, "noPanel" points GetResorces
    // at a bare lid, and "noPicture" does so with GetWeapon. All three are in the scene for each
    // case, yet the one that the offer names is the one reported. "Menu" is there because
    // dailyRewardOnButton needs it; without it a second fault would upset the count of one.
    const std::vector<std::string> faults = GameFaults(f, fmt::format(R"({{"objects": [
      {{"name": "plain", "active": false}},
      {{"name": "noPanel", "active": false, "components": [{{"type": "ChestAnimOpen", "ChestAnim": "noPanel/lid",
        "GetResorces": "noPanel/lid", "GetWeapon": "noPanel/picture"}}],
       "children": [{{"name": "lid"}}, {{"name": "picture", "components": [{{"type": "SpriteRenderer"}}]}}]}},
      {{"name": "noPicture", "active": false, "components": [{{"type": "ChestAnimOpen", "ChestAnim": "noPicture/lid",
        "GetResorces": "noPicture/panel", "GetWeapon": "noPicture/lid"}}],
       "children": [{{"name": "lid"}}, {{"name": "panel", "components": [{{"type": "GetResources"}}]}}]}},
      {{"name": "Menu"}},
      {{"name": "offer", "components": [{{"type": "dailyRewardOnButton", "prefsName": "x", "chestType": 3,
        "ChestOpen": "{}"}}]}}]}})",
                                                                      c.chest));
    if (*c.fault == 0) {
      EXPECT_TRUE(faults.empty()) << Joined(faults);
    } else {
      ASSERT_EQ(faults.size(), 1u) << Joined(faults);
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
  }
}

TEST(GameDataRules, AShownComponentWhoseSceneLacksAnObjectItNeedsIsAFault) {
  struct Case {
    const char* what;
    const char* objects;  // the fixture scene's objects
    const char* fault;    // "" for none
  };
  // Presence is what counts for the needed object, so a hidden _MainConfig will do. For the
  // component that needs it, being shown counts, and a hidden parent hides it as well. The last
  // case expects a single fault, so the lack of an ads dispatcher in the scene must not be
  // reported.
  const Case cases[] = {
      {"the battle manager missing", R"({"name": "countdown", "components": [{"type": "FightCountdown"}]})",
       "scene \"fixture\": countdown: FightCountdown needs the object \"_MainConfig\", which the scene does not hold"},
      {"the battle manager there, hidden",
       R"({"name": "countdown", "components": [{"type": "FightCountdown"}]}, {"name": "_MainConfig", "active": false})",
       ""},
      {"a child missing what it needs", R"({"name": "hud", "children": [{"name": "countdown",
         "components": [{"type": "FightCountdown"}]}]})",
       "scene \"fixture\": hud/countdown: FightCountdown needs the object \"_MainConfig\""},
      {"a hidden component, never started",
       R"({"name": "hud", "active": false, "children": [{"name": "countdown", "components": [{"type": "FightCountdown"}]}]})",
       ""},
      {"the ads dispatcher is kept for the whole run, the menu is the scene's",
       R"({"name": "offer", "components": [{"type": "dailyRewardOnButton", "prefsName": "x"}]})",
       "scene \"fixture\": offer: dailyRewardOnButton needs the object \"Menu\", which the scene does not hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    // The objects are put inside the array's brackets, so a case can list several, separated by
    // commas.
    const std::vector<std::string> faults = GameFaults(f, fmt::format(R"({{"objects": [{}]}})", c.objects));
    if (*c.fault == 0) {
      EXPECT_TRUE(faults.empty()) << Joined(faults);
    } else {
      ASSERT_EQ(faults.size(), 1u) << Joined(faults);
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
  }
}

}  // namespace
}  // namespace tf::test

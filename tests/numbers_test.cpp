// Numbers: reals written for the player read as plain decimals; stored currencies and counters
// hold at the 32-bit limits; formulas over a stored value that leave 32 bits stop, naming the
// key and its value; every message about a stored value names its key.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "ArenaFixture.h"
#include "BattleFixtures.h"
#include "battle/Controll.h"
#include "battle/WeaponMain.h"
#include "economy/GetResources.h"
#include "menus/Menu.h"
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "ui/TextLabel.h"

namespace tf {
namespace {

using test::Arena;
using test::ArenaSetup;

TEST(NumbersText, RealsReadAsPlainDecimalsInTheShortestForm) {
  struct Case {
    float v;
    const char* shown;
    bool readsBack = true;  // false where the 7 digits kept are not enough
  };
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {10.0f, "10"},
      {100.0f, "100"},
      {2000.0f, "2000"},
      {0.1f, "0.1"},
      {1.5f, "1.5"},
      {0.001f, "0.001"},
      {-3.25f, "-3.25"},
      {1e7f, "10000000"},
      {-2000.0f, "-2000"},
      {123456.7f, "123456.7"},
      {1.0f / 3, "0.3333333", false},
      {16777216.0f, "16777216"},
      {-2147483648.0f, "-2147483648"},
      {1e-5f, "0.00001"},
      {0.3f, "0.3"},
      {2.5e15f, "2500000000000000"},
      {1e20f, "100000000000000000000"},
      {1.2345678e-8f, "0.00000001234568", false},
      {3.4028235e38f, "340282300000000000000000000000000000000", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatReal(c.v), c.shown) << c.shown;
    // What is written reads back as the same number (up to the 7 digits kept).
    if (c.readsBack) {
      EXPECT_EQ(std::stof(FormatReal(c.v)), c.v) << c.shown;
    }
  }
}

// The battle manager's arena with the menu's currency labels and a weapon-offer counter, on a
// profile that holds the given values before the scene loads.
class NumbersArena : public Arena {
 protected:
  // Rebuilds the arena from nothing, so one test can run many rows without a value leaking from
  // one into the next. Integer keys can be preset through the argument; StoryLevel is a string key
  // and starts at "1", so a test that needs another level sets it after this call.
  void BuildWith(const std::vector<std::pair<const char*, int>>& stored, ArenaSetup s) {
    // The old world goes before the profile it was built on is replaced.
    f.world.reset();
    f.profile = ProfileStore::InMemory();
    // The services hold a plain pointer, which must be pointed at the new profile before the new
    // world is built from them.
    f.services.profile = f.profile.get();
    f.profile->SetString("StoryLevel", "1");
    // The values go in before Build, so code that runs while the scene loads already sees them.
    for (auto& [key, value] : stored) f.profile->SetInt(key, value);
    f.world = std::make_unique<World>(f.registry, f.services);
    // The text is a piece of a JSON object list, so each entry ends with a comma. Appending keeps
    // the objects the caller put in the setup.
    s.extraObjects += R"({"name": "Menu", "components": [{"type": "Menu"}]},
      {"name": "t_gold", "components": [{"type": "TextMesh"}]},
      {"name": "t_gem", "components": [{"type": "TextMesh"}]},)";
    if (s.mode == "StoryMode")
      s.extraObjects += R"({"name": "offer", "components": [{"type": "rewardWeaponInGame"}]},)";
    Build(s);
  }
  // Looked up on every call, since BuildWith replaces the world and a kept reference would dangle.
  GetResources& Panel() { return *At("VictoryT/GetResourcesPlayMode").GetComponent<GetResources>(); }
  // Wins through the manager's own frame update: one frame to get going, then a death count of 1,
  // then a frame in which the manager acts on it.
  void Win() {
    f.Frames(1);
    Manager().deathNum = 1;
    f.Frames(1);
  }
};

// A sum that leaves the 32-bit range must stop at the nearer limit instead of wrapping round. For
// example, INT_MAX - 3 plus 10 would be 7 too high and is stored as INT_MAX.
TEST_F(NumbersArena, CurrencyAndCountersHoldAtThe32BitLimits) {
  struct Case {
    const char* what;
    std::string mode;
    std::vector<std::pair<const char*, int>> stored;
    // Runs after BuildWith. The lambdas capture the fixture and look objects up when called, so
    // they act on the row's own world.
    std::function<void()> op;
    const char* key;
    int after;
  };
  // The rows cover going over the top, landing exactly on it, leaving the bottom normally and
  // going below it. The "battles played" row has an empty op, so only what happens while the scene
  // is built can touch its counter.
  const Case cases[] = {
      {"a reward over the top",
       "",
       {{"gold", INT_MAX - 3}},
       [this] { Panel().SavePref({}, 10, "gold"); },
       "gold",
       INT_MAX},
      {"a reward to exactly the top",
       "",
       {{"scrollUpgrade", INT_MAX - 10}},
       [this] { Panel().SavePref({}, 10, "scrollUpgrade"); },
       "scrollUpgrade",
       INT_MAX},
      {"a reward from the bottom",
       "",
       {{"diamond", INT_MIN}},
       [this] { Panel().SavePref({}, 10, "diamond"); },
       "diamond",
       INT_MIN + 10},
      {"a purchase below the bottom",
       "",
       {{"gold", INT_MIN + 5}},
       [this] { f.Get<Menu>("Menu").SetGoldGem(-100, 0); },
       "gold",
       INT_MIN},
      {"gems from the menu over the top",
       "",
       {{"gem", INT_MAX}},
       [this] { f.Get<Menu>("Menu").SetGoldGem(0, 5); },
       "gem",
       INT_MAX},
      {"battles played", "", {{"numLvlPlayer", INT_MAX}}, [] {}, "numLvlPlayer", INT_MAX},
      {"multiplayer wins", "multiplayerMode", {{"wins", INT_MAX}}, [this] { Win(); }, "wins", INT_MAX},
      {"multiplayer rank", "multiplayerMode", {{"rank", INT_MAX - 5}}, [this] { Win(); }, "rank", INT_MAX},
      {"multiplayer victory gold", "multiplayerMode", {{"gold", INT_MAX - 100}}, [this] { Win(); }, "gold", INT_MAX},
      {"multiplayer losses", "multiplayerMode", {{"lose", INT_MAX}}, [this] { Manager().Defeat(); }, "lose", INT_MAX},
      // The count passes 3 and the offer comes, which starts the count again.
      {"battles since the last weapon offer",
       "StoryMode",
       {{"DoWeapRew", INT_MAX}},
       [this] { f.Frames(1); },
       "DoWeapRew",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArenaSetup s;
    s.mode = c.mode;
    BuildWith(c.stored, s);
    c.op();
    EXPECT_EQ(f.profile->GetInt(c.key), c.after);
  }
  // The menu shows the held value.
  BuildWith({{"gold", INT_MAX - 1}}, {});
  // 2147483646 + 1000 is held at 2147483647, and the label must show that stored result, not the
  // raw sum.
  f.Get<Menu>("Menu").SetGoldGem(1000, 0);
  EXPECT_EQ(LabelText(f.Get("t_gold")), "2147483647");
}

// The level and its reward have separate limits: a win still moves 2147483646 up to 2147483647,
// while the reward computed from the new level no longer fits and is dropped whole.
TEST_F(NumbersArena, TheStoryLevelHoldsAtTheTopAndAHigherRewardStops) {
  struct Case {
    const char* before;
    const char* after;
    bool paid;  // the reward of the next level fits in 32 bits
  };
  for (const Case& c : {Case{"21474815", "21474816", true}, Case{"2147483646", "2147483647", false},
                        Case{"2147483647", "2147483647", false}}) {
    SCOPED_TRACE(c.before);
    ArenaSetup s;
    s.mode = "StoryMode";
    BuildWith({}, s);
    // Replaces the "1" that BuildWith stored, before the win reads it.
    f.profile->SetString("StoryLevel", c.before);
    // Both unpaid rows expect the same message, so without clearing, the second could pass on the
    // line logged by the first.
    ClearRecentLog();
    Win();
    EXPECT_EQ(f.profile->GetString("StoryLevel"), c.after);
    const int gold = f.profile->GetInt("gold");
    if (c.paid) {
      // 2147483600 is the largest multiple of 100 that fits in 32 bits. The gold may lie anywhere
      // from half of it up to it, and a wrapped result would fall outside.
      EXPECT_GE(gold, 2147483600 / 2);
      EXPECT_LE(gold, 2147483600);
    } else {
      EXPECT_EQ(gold, 0);
      EXPECT_EQ(f.profile->GetInt("gem"), 0) << "nothing of the reward is granted";
      // The win runs inside a frame, so the stop is looked for in the log, not caught as an
      // exception. The message names the level after the win, also in the row that began at
      // 2147483646.
      EXPECT_TRUE(test::Logged(R"(key "StoryLevel" holds 2147483647)"));
    }
  }
}

TEST_F(NumbersArena, AFormulaOverAStoredValueFitsOrStopsNamingTheKey) {
  auto heroSkills = [this] { At("HERO/_BodyMain").GetComponent<Controll>()->SetCharStats(); };
  struct Case {
    const char* key;
    std::string stored;  // the text of a string key, the number of an integer key
    std::function<void()> op;
    bool stops;
  };
  // The maxHp formula multiplies by 10: 214748364 gives 2147483640, which fits, while 2147483647
  // does not. The negative rows check the lower limit in the same way.
  const Case cases[] = {
      {"StoryLevel", "21474816", [this] { Panel().StoryModeRes(); }, false},
      {"StoryLevel", "21474837", [this] { Panel().StoryModeRes(); }, true},
      {"StoryLevel", "-21474857", [this] { Panel().StoryModeRes(); }, true},
      {"StoryLevel", "42949662", [this] { Panel().StoryModeResDefeat(); }, false},
      {"StoryLevel", "-2147483648", [this] { Panel().StoryModeResDefeat(); }, true},
      {"maxHp", "214748364", heroSkills, false},
      {"maxHp", "-214748364", heroSkills, false},
      {"maxHp", "2147483647", heroSkills, true},
      {"maxHp", "-2147483648", heroSkills, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} = {}", c.key, c.stored));
    BuildWith({}, {});
    // StoryLevel is stored as text and maxHp as an integer, so each goes through its own setter.
    // Both are written after the build, so that the formula first meets them in the op.
    if (std::string(c.key) == "StoryLevel")
      f.profile->SetString(c.key, c.stored);
    else
      f.profile->SetInt(c.key, std::stoi(c.stored));
    // Taken just before the op, so that the later checks measure the op's effect alone.
    const float hp = StatsOf("HERO").hp;
    // Stays empty if nothing is thrown, which is how the passing rows are recognised.
    std::string stopped;
    try {
      c.op();
    } catch (const OperationStopped& e) {
      stopped = e.what();
    }
    if (c.stops) {
      EXPECT_NE(stopped.find(fmt::format("key \"{}\" holds {}", c.key, c.stored)), std::string::npos) << stopped;
      // A stopped formula must leave no partial result: no gold is paid and the hero's health is
      // as before.
      EXPECT_EQ(f.profile->GetInt("gold"), 0);
      EXPECT_EQ(StatsOf("HERO").hp, hp);
    } else {
      EXPECT_EQ(stopped, "");
      if (std::string(c.key) == "maxHp") {
        // Floats near 2^31 are 128 apart, so the sum is compared with a relative tolerance.
        EXPECT_FLOAT_EQ(StatsOf("HERO").hp, hp + 10.0f * static_cast<float>(std::stoi(c.stored)));
      } else {
        EXPECT_GT(f.profile->GetInt("gold"), 1000000000);
      }
    }
  }
}

// Stands in for the revive offer panel.
class OfferProbe : public Component {
 public:
  int offers = 0;
  TF_COMPONENT(OfferProbe, offers)
  void DoScript() { ++offers; }
};

// The limit 2 * 2147483647 + 15 is 4294967309, beyond 32 bits. Wrapped, it would come to 13, and
// the enemy's 1e6 health would no longer be below it, so no offer would come.
TEST(NumbersRevive, TheStoryReviveOfferWorksFromTheTopStoryLevel) {
  test::Fixture g;
  // Registered before Load, because the scene names this type.
  g.registry.Register<OfferProbe>().Message("DoScript", &OfferProbe::DoScript);
  g.profile->SetString("StoryLevel", "2147483647");
  test::BattleArena a;
  a.storyMode = true;
  a.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {10, 0});
  a.Object({{"name", "reviveHero"}, {"components", {{{"type", "OfferProbe"}}}}});
  g.Load(a.Json());
  g.Frames(1);
  test::StatsOf(g, "Bot")->hp = 1e6f;
  // No frame runs before the check, so the offer has to come within this call.
  test::StatsOf(g, "HERO")->DoDamage(1000, 0);
  EXPECT_EQ(g.Get<OfferProbe>("reviveHero").offers, 1) << "any enemy is below 2 * 2147483647 + 15";
}

// The equipped weapon's placement in a small arena.
std::string PlacementScene() {
  return R"({"gravity": [0, 0], "objects": [
    {"name": "_MainConfig", "components": [{"type": "MainConfig", "players": ["Hero"]}]},
    {"name": "Joystick"},
    {"name": "Hero", "position": [-50, 0]},
    {"template": "weapons/catalogue"},
    {"template": "battle/effects"},
    {"name": "WeaponSpot", "position": [5, 2, 0], "components": [{"type": "weaponRespawn"}]}]})";
}

TEST(NumbersMessages, AMessageAboutAStoredValueNamesItsKey) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> strings;
    std::vector<std::pair<const char*, int>> ints;
    const char* logged;
  };
  // The key "weapon" holds the name of another key, which holds the item record. Record fields are
  // split by semicolons and counted from 0, so in "1;0;0;zz;0;0;0;0;0" the bad one is field 3.
  // With nothing equipped, both names in the message are empty.
  const Case cases[] = {
      {"an equipped item without a record",
       {{"weapon", "5"}},
       {},
       R"(key "weapon" holds "5", but key "5" holds no item record)"},
      {"no equipped item", {}, {}, R"(key "weapon" holds "", but key "" holds no item record)"},
      {"a template index that is no number",
       {{"weapon", "5"}, {"5", "x;0;0;0;0;0;0;0;0"}},
       {},
       R"(key "5" holds item record "x;0;0;0;0;0;0;0;0": field 0 is not a whole number: "x")"},
      {"a bonus that is no number",
       {{"weapon", "5"}, {"5", "1;0;0;zz;0;0;0;0;0"}},
       {},
       R"(key "5" holds item record "1;0;0;zz;0;0;0;0;0": field 3 is not a whole number: "zz")"},
      {"fire runes beyond the formula",
       {{"weapon", "5"}, {"5", "1;0;0;0;0;0;0;0;0"}},
       {{"f5", INT_MAX}},
       R"(key "f5" holds 2147483647, too large)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Fixture g;
    for (auto& [k, v] : c.strings) g.profile->SetString(k, v);
    for (auto& [k, v] : c.ints) g.profile->SetInt(k, v);
    ClearRecentLog();
    g.Load(PlacementScene());
    g.Frames(3);
    // The empty check comes first because back() on an empty list is undefined.
    EXPECT_TRUE(test::Logged(c.logged)) << (RecentLog().empty() ? "nothing logged" : RecentLog().back());
  }
  // A stored level that is no number.
  for (const char* level : {"abc", ""}) {
    // Both the non-numeric and the empty text must stop. The method is called directly, so the
    // exception reaches the test and its whole text is compared.
    test::Fixture g;
    g.profile->SetString("StoryLevel", level);
    g.Load(R"({"objects": [{"name": "Panel", "components": [{"type": "GetResources"}]}]})");
    std::string stopped;
    try {
      g.Get<GetResources>("Panel").StoryModeRes();
    } catch (const OperationStopped& e) {
      stopped = e.what();
    }
    EXPECT_EQ(stopped, fmt::format("key \"StoryLevel\" holds \"{}\", not a whole number", level));
  }
}

}  // namespace
}  // namespace tf

// The battle manager: kills to win, the outcome keys of each mode, the analytics of a battle,
// the start, the slot repair, the pause and the in-battle buttons.
#include <gtest/gtest.h>

#include <set>

#include "ArenaFixture.h"
#include "battle/Controll.h"
#include "economy/GetResources.h"
#include "platform/store/ProfileStore.h"
#include "ui/ButtonClickEffect.h"
#include "ui/TextLabel.h"

namespace tf {
namespace {

using test::Arena;
using test::ArenaSetup;

// A missing or wrongly typed parameter is recorded as a failure and gives -1, so the test runs on
// and reports its other checks. The event itself has to exist, as callers dereference LastEvent to
// pass it.
int IntParam(const AnalyticsEvent& e, std::string_view key) {
  const AnalyticsValue* v = Arena::Param(e, key);
  // The type is tested first because std::get throws when the variant holds another type, which
  // would end the test without naming the key.
  if (!v || !std::holds_alternative<int>(*v)) {
    ADD_FAILURE() << e.name << " has no integer " << key;
    return -1;
  }
  return std::get<int>(*v);
}
// As IntParam, but a failure gives an empty text.
std::string StringParam(const AnalyticsEvent& e, std::string_view key) {
  const AnalyticsValue* v = Arena::Param(e, key);
  if (!v || !std::holds_alternative<std::string>(*v)) {
    ADD_FAILURE() << e.name << " has no text " << key;
    return {};
  }
  return std::get<std::string>(*v);
}

// --- winning --------------------------------------------------------------------------

TEST_F(Arena, KillsNeededToWin) {
  struct Case {
    const char* what;
    int enemies, deathForWin, kills;
  };
  // A deathForWin of 0 leaves the number to the manager, which takes the count of enemies; a
  // scene's own number, as in the last case, stands even when more enemies are present.
  const Case cases[] = {
      {"one against one wins on the first kill", 1, 0, 1},
      {"five fighters need four", 4, 0, 4},
      {"the scene may ask for fewer", 4, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.world = std::make_unique<World>(f.registry, f.services);
    ArenaSetup s;
    s.enemies = c.enemies;
    s.deathForWin = c.deathForWin;
    Build(s);
    f.Frames(1);
    // The manager has settled the number by the end of the first frame.
    EXPECT_EQ(Manager().deathForWin, c.kills);
    for (int k = 1; k <= c.kills; ++k) {
      EXPECT_FALSE(Manager().gameEnd) << "after " << k - 1 << " kills";
      // The count is set directly and nobody is struck down, so the win is shown to hang on
      // deathNum alone. With four kills needed, the battle must still be running after 0, 1, 2 and
      // 3.
      Manager().deathNum = k;
      f.Frames(1);
    }
    EXPECT_TRUE(Manager().gameEnd);
    ObjectRef screen = f.Find("VictoryT(Clone)");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->Parent() == f.world->MainCamera());
    EXPECT_EQ(screen->LocalPosition(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(At("Canvas").ActiveSelf());
    EXPECT_EQ(StringParam(*LastEvent("level_finish"), "result"), "win");
    // Moves the count past the winning number and back onto it, so that a check for "reached" and
    // a check for "equal" would both get a chance to fire a second time.
    Manager().deathNum += 1;
    f.Frames(1);
    Manager().deathNum -= 1;
    f.Frames(1);
    f.Frames(1);
    int screens = 0;
    // Adds 1 for each object with that name, as the comparison converts to 0 or 1.
    for (GameObject* o : f.world->AllObjects()) screens += o->Name() == "VictoryT(Clone)";
    EXPECT_EQ(screens, 1) << "a battle ends once";
  }
}

// --- story ----------------------------------------------------------------------------

TEST_F(Arena, AStoryVictoryAdvancesTheLevelAndPaysForTheNextOne) {
  ArenaSetup s;
  s.mode = "StoryMode";
  Build(s);
  // Written after Build and before the first frame; the victory reads the level when it comes, so
  // 17 is the level that is won.
  f.profile->SetString("StoryLevel", "17");
  f.Frames(1);
  Manager().deathNum = 1;
  f.Frames(1);
  EXPECT_EQ(f.profile->GetString("StoryLevel"), "18");
  // The reward sees level 18: 1900 to 3800 gold, 5 to 10 gems.
  int gold = f.profile->GetInt("gold"), gems = f.profile->GetInt("gem");
  EXPECT_GE(gold, 1900);
  EXPECT_LE(gold, 3800);
  EXPECT_GE(gems, 5);
  EXPECT_LE(gems, 10);
  // The profile starts without gold, so the stored total is this one reward and must match the
  // number on the screen.
  EXPECT_EQ(LabelText(At("Main Camera/VictoryT(Clone)/GetResourcesPlayMode/contents/t_gold")), std::to_string(gold));
  EXPECT_EQ(IntParam(*LastEvent("level_finish"), "level_number"), 17) << "reported before the level moves on";
}

TEST_F(Arena, NextLevelLoadsTheStoredLevelUpToSeventeenThenARandomLateScene) {
  struct Case {
    const char* storyLevel;
    std::set<std::string> scenes;
  };
  const Case cases[] = {
      {"6", {"6"}}, {"17", {"17"}}, {"18", {"18", "19", "20", "21", "22"}}, {"40", {"18", "19", "20", "21", "22"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storyLevel);
    std::set<std::string> seen;
    // Late scenes are drawn at random, so one try proves little. If the five are equally likely, a
    // given one is missed 80 times running with a chance of 0.8 to the power of 80, about 2 in 100
    // million.
    for (int i = 0; i < 80; ++i) {
      f.world = std::make_unique<World>(f.registry, f.services);
      ArenaSetup s;
      s.mode = "StoryMode";
      Build(s);
      f.profile->SetString("StoryLevel", c.storyLevel);
      f.Frames(1);
      // Tapped without a win, so the stored level is used as it stands and nothing has advanced
      // it.
      Tap("b_nextLevel");
      seen.insert(f.world->ActiveSceneName());
    }
    // Comparing whole sets catches both a scene outside the range and one that never comes up.
    EXPECT_EQ(seen, c.scenes);
  }
}

// The victory moves the level from 5 to 6 and the button loads what is stored. If the button added
// a step of its own, scene 7 would load and level 6 would be skipped.
TEST_F(Arena, WinningStoryLevelFiveStoresSixAndNextLevelLoadsSix) {
  ArenaSetup s;
  s.mode = "StoryMode";
  Build(s);
  f.profile->SetString("StoryLevel", "5");
  f.Frames(1);
  Manager().deathNum = 1;
  f.Frames(1);
  EXPECT_EQ(f.profile->GetString("StoryLevel"), "6");
  Tap("b_nextLevel");
  EXPECT_EQ(f.world->ActiveSceneName(), "6");
}

TEST_F(Arena, AStoryDefeatPaysTheDefeatRewardAndKeepsTheLevel) {
  ArenaSetup s;
  s.mode = "StoryMode";
  Build(s);
  f.profile->SetString("StoryLevel", "4");
  f.Frames(1);
  // Defeat does its work within the call: level, screen, reward and report are all checked without
  // running another frame.
  Manager().Defeat();
  EXPECT_EQ(f.profile->GetString("StoryLevel"), "4");
  EXPECT_TRUE(f.Find("DefeatT(Clone)"));
  int gold = f.profile->GetInt("gold");
  EXPECT_GE(gold, 350);  // half to full of 50 * 4 + 500
  EXPECT_LE(gold, 700);
  EXPECT_EQ(f.profile->GetInt("gem"), 0);
  EXPECT_EQ(StringParam(*LastEvent("level_finish"), "result"), "lose");
}

// After a story win the story goes on: the end screen has no replay of the arena just won
// (it would count as the next level), only the way to the menu and to the next level. After
// a defeat, and outside the story, the replay stays.
TEST_F(Arena, OnlyAStoryWinTakesTheReplayOffItsEndScreen) {
  struct Case {
    const char* mode;
    bool win;
    const char* screen;
    bool again;
  };
  const Case cases[] = {
      {"StoryMode", true, "VictoryT(Clone)", false},
      {"StoryMode", false, "DefeatT(Clone)", true},
      {"multiplayerMode", true, "VictoryT(Clone)", true},
      {"multiplayerMode", false, "DefeatT(Clone)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.win ? " won" : " lost"));
    f.world = std::make_unique<World>(f.registry, f.services);
    // Set on each pass because the profile is kept between worlds and the story win in the first
    // case moves the level on.
    f.profile->SetString("StoryLevel", "4");
    ArenaSetup s;
    s.mode = c.mode;
    Build(s);
    f.Frames(1);
    // A win is noticed by the manager in a later frame, while Defeat acts at once. The two frames
    // below serve both and give the end screen time to drop its replay button.
    if (c.win)
      Manager().deathNum = 1;
    else
      Manager().Defeat();
    f.Frames(2);
    GameObject& contents = At("Main Camera/" + std::string(c.screen) + "/GetResourcesPlayMode/contents");
    // FindChild has to come back empty for the story win. The exit and next-level buttons are
    // checked as well, so that losing the whole row would not pass for losing the replay.
    EXPECT_EQ(static_cast<bool>(contents.FindChild("b_restart")), c.again) << "removed, not merely hidden";
    EXPECT_TRUE(contents.FindChild("b_exit"));
    EXPECT_TRUE(contents.FindChild("b_nextLevel"));
  }
}

// Whichever end comes first is the battle's: a death after the victory (the hero burning on)
// declares no defeat, pays no defeat reward and brings no revive offer; a kill after the
// defeat (a bot burning out) wins nothing.
TEST_F(Arena, ABattleEndsOnce) {
  struct Case {
    const char* mode;
    bool winFirst;
  };
  for (const Case c : {Case{"multiplayerMode", true}, Case{"multiplayerMode", false}, Case{"StoryMode", true},
                       Case{"StoryMode", false}}) {
    SCOPED_TRACE(std::string(c.mode) + (c.winFirst ? ": won, then the hero dies" : ": lost, then the bot dies"));
    f.world = std::make_unique<World>(f.registry, f.services);
    // All the keys an outcome can touch are put back here, since the profile is kept from one case
    // to the next.
    f.profile->SetString("StoryLevel", "4");
    f.profile->SetInt("wins", 0);
    f.profile->SetInt("lose", 0);
    f.profile->SetInt("gold", 0);
    ArenaSetup s;
    s.mode = c.mode;
    s.enemyHp = 500;  // too strong for the revive offer while he stands
    s.extraObjects = R"({"name": "reviveHero", "position": [0, -500], "components": [{"type": "rewardRevive"}]},)";
    Build(s);
    f.Frames(1);
    // Reports from earlier cases are still in the event log, so the finishes of this battle are
    // counted as a difference from here.
    const int finishes = EventCount("level_finish");
    // In a battle won first the bot falls and then the hero; in one lost first it is the other way
    // round.
    Stats& first = StatsOf(c.winFirst ? "E1" : "HERO");
    Stats& second = StatsOf(c.winFirst ? "HERO" : "E1");
    first.DoDamage(1000, 0);
    f.Frames(2);
    ASSERT_TRUE(Manager().gameEnd);
    // Taken after the first end has paid its reward, so any gold the second death brought would
    // show as a change.
    const int gold = f.profile->GetInt("gold");
    second.DoDamage(1000, 0);
    f.Frames(2);
    EXPECT_EQ(EventCount("level_finish") - finishes, 1);
    EXPECT_EQ(StringParam(*LastEvent("level_finish"), "result"), c.winFirst ? "win" : "lose");
    EXPECT_EQ(static_cast<bool>(f.Find("VictoryT(Clone)")), c.winFirst);
    EXPECT_EQ(static_cast<bool>(f.Find("DefeatT(Clone)")), !c.winFirst);
    EXPECT_EQ(f.profile->GetInt("gold"), gold) << "no second reward";
    // The offer would be a child of the camera had it opened. The clock still running at 1,
    // checked next, rules out its pause as well.
    EXPECT_FALSE(At("reviveHero").Parent() == f.world->MainCamera()) << "no offer after the end";
    EXPECT_EQ(f.world->time().timeScale, 1);
    // The modes keep their outcome in different keys: multiplayer counts wins and losses, while
    // the story moves its level from 4 to 5 on a win and leaves it alone on a defeat.
    if (std::string_view(c.mode) == "multiplayerMode") {
      EXPECT_EQ(f.profile->GetInt("wins"), c.winFirst ? 1 : 0);
      EXPECT_EQ(f.profile->GetInt("lose"), c.winFirst ? 0 : 1);
    } else {
      EXPECT_EQ(f.profile->GetString("StoryLevel"), c.winFirst ? "5" : "4");
    }
  }
}

// --- multiplayer ----------------------------------------------------------------------

TEST_F(Arena, TheLadderStepStaysWithinZeroToFifteen) {
  struct Case {
    int before;
    bool win;
    int after;
  };
  // Both ends are tested from the edge and from inside: a win at 15 stays at 15 and a loss at 0
  // stays at 0, while 5 moves to 6 or 4.
  const Case cases[] = {{15, true, 15}, {14, true, 15}, {5, true, 6}, {0, false, 0}, {1, false, 0}, {5, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.before << (c.win ? " win" : " loss"));
    f.world = std::make_unique<World>(f.registry, f.services);
    f.profile->SetInt("winCoef", c.before);
    // Unequal starting counts, so a win written to the losses or the other way round cannot give
    // the expected pair.
    f.profile->SetInt("wins", 3);
    f.profile->SetInt("lose", 2);
    ArenaSetup s;
    s.mode = "multiplayerMode";
    Build(s);
    f.Frames(1);
    if (c.win) {
      Manager().deathNum = 1;
      f.Frames(1);
    } else {
      Manager().Defeat();
    }
    EXPECT_EQ(f.profile->GetInt("winCoef"), c.after);
    EXPECT_EQ(f.profile->GetInt("wins"), c.win ? 4 : 3);
    EXPECT_EQ(f.profile->GetInt("lose"), c.win ? 2 : 3);
  }
}

TEST_F(Arena, TheRankRisesByNineToTwentyOnePerWinAndNeverFalls) {
  std::set<int> rises;
  // Every third battle is lost, which leaves 200 wins. If the 13 possible rises are equally
  // likely, the chance that a given one never turns up is about 1 in 9 million.
  for (int i = 0; i < 300; ++i) {
    f.world = std::make_unique<World>(f.registry, f.services);
    // The rank grows through all 300 battles because the profile is kept, so each rise is measured
    // against the value just before its battle.
    int before = f.profile->GetInt("rank");
    ArenaSetup s;
    s.mode = "multiplayerMode";
    Build(s);
    f.Frames(1);
    if (i % 3 == 0) {
      Manager().Defeat();
      EXPECT_EQ(f.profile->GetInt("rank"), before);
      continue;
    }
    Manager().deathNum = 1;
    f.Frames(1);
    rises.insert(f.profile->GetInt("rank") - before);
  }
  // A std::set is ordered, so its first and last elements are the smallest and largest rise. With
  // 9 and 21 as the ends, a size of 21 - 9 + 1 = 13 means that no value between them is left out.
  EXPECT_EQ(*rises.begin(), 9);
  EXPECT_EQ(*rises.rbegin(), 21);
  EXPECT_EQ(rises.size(), 13u);
}

TEST_F(Arena, AMultiplayerDefeatPaysGoldAndResourcesButNoGems) {
  ArenaSetup s;
  s.mode = "multiplayerMode";
  Build(s);
  f.Frames(1);
  Manager().Defeat();
  // The reward is drawn between half and the whole of 540 gold.
  EXPECT_GE(f.profile->GetInt("gold"), 270);
  EXPECT_LE(f.profile->GetInt("gold"), 540);
  EXPECT_EQ(f.profile->GetInt("gem"), 0);
  EXPECT_GE(f.profile->GetInt("wood"), 2);
}

// --- survival -------------------------------------------------------------------------

TEST_F(Arena, SurvivalKeepsTheBestKillCount) {
  struct Case {
    int kills, best, after;
  };
  for (Case c : {Case{7, 9, 9}, Case{7, 5, 7}, Case{0, 0, 0}, Case{3, 0, 3}}) {
    SCOPED_TRACE(::testing::Message() << c.kills << " kills, best " << c.best);
    f.world = std::make_unique<World>(f.registry, f.services);
    f.profile->SetInt("SurvDeath", c.best);
    ArenaSetup s;
    s.mode = "survival";
    // Far above the kills used here, so that setting the count to 7 does not win the battle before
    // Defeat is called.
    s.deathForWin = 1000;
    Build(s);
    f.Frames(1);
    Manager().deathNum = c.kills;
    f.Frames(1);
    // The frame above copies the kill count to the label on the overlay.
    EXPECT_EQ(LabelText(f.Get("t_death")), std::to_string(c.kills));
    int gold = f.profile->GetInt("gold");
    Manager().Defeat();
    EXPECT_EQ(f.profile->GetInt("SurvDeath"), c.after);
    // The least reward is half of 200 per kill plus 500: 7 kills give at least 1900 / 2 = 950 and
    // none still gives 250. It is measured as a difference because gold from the earlier cases is
    // still in the profile.
    EXPECT_GE(f.profile->GetInt("gold") - gold, (200 * c.kills + 500) / 2);
  }
}

TEST_F(Arena, ASurvivalVictoryWritesAndGrantsNothing) {
  ArenaSetup s;
  s.mode = "survival";
  Build(s);
  f.Frames(1);
  // The number of entries shows whether the victory added a key that was not there before; gold is
  // checked by itself at the end.
  auto before = f.profile->Entries().size();
  Manager().deathNum = 1;
  f.Frames(1);
  EXPECT_TRUE(Manager().gameEnd);
  EXPECT_EQ(f.profile->Entries().size(), before);
  EXPECT_EQ(f.profile->GetInt("gold"), 0);
}

// --- leaving --------------------------------------------------------------------------

TEST_F(Arena, LeavingReportsLeaveWritesNoOutcomeAndGoesToTheMenu) {
  for (const char* mode : {"StoryMode", "multiplayerMode", "survival"}) {
    SCOPED_TRACE(mode);
    f.world = std::make_unique<World>(f.registry, f.services);
    f.profile->SetString("StoryLevel", "9");
    ArenaSetup s;
    s.mode = mode;
    Build(s);
    f.Frames(1);
    // Leaving goes through the pause menu, so the clock stands at 0 when the exit is tapped. It
    // has to be back at 1 afterwards, or the main menu would open with its time stopped.
    PauseFromTheOverlay();
    // Taken after the battle has started and paused, so what the start itself writes, such as the
    // battle count, is not blamed on the exit.
    auto before = f.profile->Entries();
    Tap("b_exit");
    auto after = f.profile->Entries();
    // Equal sizes are required before the loop indexes both lists with the same i.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].key, before[i].key);
      EXPECT_EQ(after[i].intValue, before[i].intValue) << after[i].key;
      EXPECT_EQ(after[i].stringValue, before[i].stringValue) << after[i].key;
    }
    EXPECT_EQ(StringParam(*LastEvent("level_finish"), "result"), "leave");
    EXPECT_EQ(f.world->time().timeScale, 1);
    EXPECT_EQ(f.world->ActiveSceneName(), "MainMenu");
  }
}

// --- analytics ------------------------------------------------------------------------

TEST_F(Arena, TheBattleIsReportedWithItsLevelAndCount) {
  struct Case {
    const char* mode;
    int number;  // -1: not reported
    const char* name;
  };
  const Case cases[] = {
      {"StoryMode", 12, "Story"}, {"multiplayerMode", 0, "Multiplayer"}, {"survival", 0, "Survival"}, {"", -1, ""}};
  // Runs on over the cases as numLvlPlayer does in the profile, which outlives each world. A
  // battle with no mode counts too.
  int count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    f.world = std::make_unique<World>(f.registry, f.services);
    f.profile->SetString("StoryLevel", "12");
    ArenaSetup s;
    s.mode = c.mode;
    Build(s);
    ++count;
    EXPECT_EQ(f.profile->GetInt("numLvlPlayer"), count);
    // The start is reported while the scene is being built; no frame has run yet.
    const AnalyticsEvent* start = LastEvent("level_start");
    ASSERT_TRUE(start);
    std::vector<std::string> keys;
    for (auto& [k, _] : start->params) keys.push_back(k);
    if (c.number < 0) {
      EXPECT_EQ(keys, (std::vector<std::string>{"level_count", "level_random"}));
    } else {
      // Vectors compare in order, so the order of the parameters is tested along with their names.
      // Without a mode, the level's number and name are left out and the other two stay.
      EXPECT_EQ(keys, (std::vector<std::string>{"level_number", "level_name", "level_count", "level_random"}));
      EXPECT_EQ(IntParam(*start, "level_number"), c.number);
      EXPECT_EQ(StringParam(*start, "level_name"), c.name);
    }
    EXPECT_EQ(IntParam(*start, "level_count"), count);
    EXPECT_EQ(IntParam(*start, "level_random"), 0);
    EXPECT_TRUE(f.services.analytics.Buffered().empty()) << "each report is sent at once";
  }
}

TEST_F(Arena, TheFinishReportsWholeSecondsOfPlayAndTheEnemysHealth) {
  ArenaSetup s;
  s.mode = "multiplayerMode";
  s.heroHp = 80;
  s.enemyHp = 60;
  Build(s);
  // 150 frames of 1/60 second are 2.5 seconds, reported as 2. The 600 paused frames would add 10
  // seconds if they were counted, so 12 would show up instead.
  f.Frames(150, 1.0f / 60);  // 2.5 seconds
  f.world->time().timeScale = 0;
  f.Frames(600, 1.0f / 60);  // paused: no play time
  f.world->time().timeScale = 1;
  StatsOf("E1").hp = 21;
  Manager().Defeat();
  const AnalyticsEvent& e = *LastEvent("level_finish");
  std::vector<std::string> keys;
  for (auto& [k, _] : e.params) keys.push_back(k);
  // The last key is sent with its brackets as part of the name, and the checks below look it up by
  // that exact text.
  EXPECT_EQ(keys, (std::vector<std::string>{"level_number", "level_name", "level_count", "level_random", "result",
                                            "time", "progress(enemyHPcurrent)"}));
  EXPECT_EQ(IntParam(e, "time"), 2);
  EXPECT_EQ(IntParam(e, "progress(enemyHPcurrent)"), 35);  // 21 / 60, truncated
}

TEST_F(Arena, AfterTheEnemyInSlotOneDiesTheSlotShowsTheHero) {
  ArenaSetup s;
  s.enemies = 2;
  s.heroHp = 80;
  Build(s);
  f.Frames(1);
  ObjectRef heroBody = f.Get("HERO").FindChild("_BodyMain");
  // Only the body is destroyed. The fighter's root object stays, and it is the body that the
  // manager's slots refer to.
  f.world->Destroy(f.Get("E1").FindChild("_BodyMain"));
  f.Frames(2);
  EXPECT_TRUE(Manager().players[1] == heroBody);
  EXPECT_FALSE(Manager().players[2] == heroBody) << "living slots stay";
  // 30 of 80 would be reported as 37, so a report that took slot 1 for an enemy without looking at
  // whose body it holds would be noticed.
  StatsOf("HERO").hp = 30;
  Manager().Defeat();
  EXPECT_EQ(IntParam(*LastEvent("level_finish"), "progress(enemyHPcurrent)"), 0)
      << "the enemy in slot 1 is gone; the hero's own 30 / 80 is no enemy's health";
}

// A win by a kill: the enemy's health at the end is none, also when the enemy in slot 1 fell
// first and his slot has shown the hero since.
TEST_F(Arena, AWinByAKillReportsTheEnemyAtNoHealth) {
  for (const char* mode : {"StoryMode", "multiplayerMode"})
    for (int enemies : {1, 3}) {
      SCOPED_TRACE(std::string(mode) + ", enemies: " + std::to_string(enemies));
      f.world = std::make_unique<World>(f.registry, f.services);
      f.profile->SetString("StoryLevel", "4");
      ArenaSetup s;
      s.mode = mode;
      s.enemies = enemies;
      s.heroHp = 80;
      Build(s);
      f.Frames(1);
      // 56 of 80 is 70 percent, a number that could come only from the hero if it appeared in the
      // report.
      StatsOf("HERO").hp = 56;
      for (int e = 1; e <= enemies; ++e) {
        // 500 damage is meant to fell each bot in one blow, and real deaths are used here because
        // the slots follow the bodies. The frames after it let the manager count the kill and
        // repair the slot.
        StatsOf(("E" + std::to_string(e)).c_str()).DoDamage(500, 0);
        f.Frames(2);
      }
      ASSERT_TRUE(Manager().gameEnd);
      EXPECT_EQ(StringParam(*LastEvent("level_finish"), "result"), "win");
      EXPECT_EQ(IntParam(*LastEvent("level_finish"), "progress(enemyHPcurrent)"), 0) << "not the hero's 70";
    }
}

// --- start and pause ------------------------------------------------------------------

TEST_F(Arena, TheFightStartsOnTheScenesFlag) {
  ArenaSetup s;
  s.enemies = 2;
  Build(s);
  EXPECT_FALSE(At("Canvas/Joystick").ActiveSelf()) << "hidden when the battle manager is created";
  EXPECT_FALSE(At("Canvas/releaseButton").GetComponentByTypeName("Button")->Enabled());
  // Several frames without the flag, to show that fighters do not start by themselves as time
  // passes.
  f.Frames(3);
  for (const char* root : {"HERO", "E1", "E2"})
    EXPECT_FALSE(f.Get(root).FindChild("_BodyMain")->GetComponent<Controll>()->startFight);
  // The flag is a one-time signal: in the next frame the manager passes the start on to the hero
  // and both bots, brings up the controls and clears it.
  Manager().startFight = true;
  f.Frames(1);
  EXPECT_FALSE(Manager().startFight) << "the flag is cleared";
  EXPECT_TRUE(At("Canvas/Joystick").ActiveSelf());
  EXPECT_TRUE(At("Canvas/releaseButton").GetComponentByTypeName("Button")->Enabled());
  for (const char* root : {"HERO", "E1", "E2"})
    EXPECT_TRUE(f.Get(root).FindChild("_BodyMain")->GetComponent<Controll>()->startFight) << root;
}

TEST_F(Arena, StoryLevelThreeAndEarlySurvivalTurnAdsOn) {
  struct Case {
    const char* mode;
    const char* storyLevel;
    int noads;
  };
  // The story level is compared as text, so "03" is not level 3 and leaves noads alone. Survival
  // reads it as a number and acts on anything below 3, including -5.
  const Case cases[] = {{"StoryMode", "3", 0}, {"StoryMode", "4", 1}, {"StoryMode", "03", 1},     {"survival", "2", 0},
                        {"survival", "-5", 0}, {"survival", "3", 1},  {"multiplayerMode", "1", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << " at " << c.storyLevel);
    f.world = std::make_unique<World>(f.registry, f.services);
    // Set to 1 on each pass, so that a 0 afterwards must have been written by this battle.
    f.profile->SetInt("noads", 1);
    f.profile->SetString("StoryLevel", c.storyLevel);
    ArenaSetup s;
    s.mode = c.mode;
    Build(s);
    f.Frames(1);
    EXPECT_EQ(f.profile->GetInt("noads"), c.noads);
  }
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

// --- the opening countdown ------------------------------------------------------------

TEST_F(Arena, TheCountdownShowsThreeTwoOneFightThenStartsTheFight) {
  ArenaSetup s;
  // With these times the texts are due at 0.5, 1.5, 2.5 and 3.5 seconds, and the label goes 0.75
  // seconds after the last, at about 4.25.
  s.extraObjects = R"({"name": "countdown", "components": [{"type": "FightCountdown", "label": "countdown/t_count",
      "texts": ["3", "2", "1", "FIGHT!"], "delay": 0.5, "stepTime": 1, "fightHold": 0.75}],
    "children": [{"name": "t_count", "active": false, "components": [{"type": "TextMesh"}]}]},)";
  Build(s);
  GameObject& label = At("countdown/t_count");
  std::vector<std::pair<float, std::string>> shown;  // when each text first showed
  float started = -1;
  // Six seconds of play, well past the end of the countdown.
  for (int frame = 1; frame <= 60 * 6; ++frame) {
    // Just short of one second in, while "3" is showing. The paused frames are not counted in
    // `frame`, so a countdown that ran on through the pause would show its later texts too early.
    if (frame == 60) {
      // A pause holds the countdown: ten seconds at time scale 0 change nothing.
      f.world->time().timeScale = 0;
      f.Frames(600, 1.0f / 60);
      f.world->time().timeScale = 1;
    }
    f.Frames(1, 1.0f / 60);
    float t = frame / 60.0f;
    std::string text = label.ActiveSelf() ? LabelText(label) : "";
    // A text is noted only when it differs from the last one noted, so the list holds one entry
    // per change with the time it first appeared.
    if (!text.empty() && (shown.empty() || shown.back().second != text)) shown.emplace_back(t, text);
    // Keeps the first moment the hero may fight; the -1 marks that it has not come yet.
    if (started < 0 && Manager().gameEnd == false &&
        f.Get("HERO").FindChild("_BodyMain")->GetComponent<Controll>()->startFight)
      started = t;
  }
  // The loop and the checks after it index four entries, so a shorter list has to stop the test
  // here.
  ASSERT_EQ(shown.size(), 4u);
  const char* texts[] = {"3", "2", "1", "FIGHT!"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(shown[i].second, texts[i]);
    // Each wait may end a frame late (it starts counting on the frame after its start).
    EXPECT_GE(shown[i].first, 0.5f + i) << texts[i];
    // One late frame is allowed for each wait so far, plus half a frame for rounding: "FIGHT!",
    // with i = 3, may come between 3.5 and 3.5 + 4.5 / 60 = 3.575 seconds.
    EXPECT_LE(shown[i].first, 0.5f + i + (i + 1.5f) / 60) << texts[i];
  }
  EXPECT_GE(started, shown[3].first) << "the fight starts with \"FIGHT!\"";
  // The start flag may reach the hero one frame after the text shows, because the manager passes
  // it on in its own update; the half frame again covers rounding.
  EXPECT_LE(started, shown[3].first + 1.5f / 60);
  EXPECT_FALSE(label.ActiveSelf()) << "the label goes once the fight is on";
}

}  // namespace
}  // namespace tf

// Whole battles in the game's own arenas, run headless through the game as the executable
// runs it: the hero (a joystick script) against the arena's bots to the end screen. The
// analytics file holds "level_start" then "level_finish" with the battle's result, and the
// profile's outcome keys and currencies change as the mode says.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "modes/StorySpawnEnemy.h"
#include "modes/Tutorials.h"
#include "platform/physics/Physics.h"
#include "platform/store/ProfileStore.h"
#include "profile/FirstStart.h"
#include "profile/Keys.h"
#include "profile/WeaponItems.h"
#include "support/HeroDriver.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr float kDt = 1.0f / 60;
constexpr int kKatana = 12;  // places in the weapon catalogue
constexpr int kStrongest = 30;

// How the hero's joystick moves, frame by frame.
using Driver = std::function<void(World&, int64_t frame)>;

// Hands off the joystick: the hero hangs on his weapon and waits.
void Idle(World&, int64_t) {}

// The scripted hero of support/HeroDriver.h, on the joystick.
void Charge(World& w, int64_t frame) { support::ChargeWeakest(w, frame); }

// The same hero against whichever bot stands: survival's bots are not in the manager's list.
void ChargeAnyBot(World& w, int64_t frame) { support::ChargeAnyBot(w, frame); }

// The tutorials of story levels 1 and 2 first, as a player goes through them: up into the
// marked area, a tap on each notice, and the drop and the pick-up they wait for; then `then`.
Driver ThroughTheTutorials(Driver then) {
  return [then](World& w, int64_t frame) {
    then(w, frame);
    Input& in = w.mutableInput();
    if (ObjectRef t = w.Find("_Tutorial"))
      if (auto* first = t->GetComponent<TUTORIAL1>(); first && first->step == 0) in.horizontal = 0, in.vertical = 1;
    if (ObjectRef cam = w.MainCamera())
      if (auto* second = cam->GetComponent<TUTORIAL2>()) {
        if (second->step == TUTORIAL2::kWaitingForRelease) second->step = 3;
        if (second->step == TUTORIAL2::kWaitingForPickUp) second->step = TUTORIAL2::kPickedUp;
      }
    if (w.time().timeScale == 0 && frame % 30 == 0) in.pressBegan = true;
  };
}

// Watches every frame of a battle (after it ran).
using BattleWatch = std::function<void(World&, int64_t frame)>;

struct Outcome {
  std::vector<json> events;  // the analytics file, line by line
  std::map<std::string, ProfileStore::Entry> before, after;
  int64_t frames = 0;
  bool ended = false;

  int Int(const char* key) const { return after.count(key) ? after.at(key).intValue : 0; }
  int Gain(const char* key) const { return Int(key) - (before.count(key) ? before.at(key).intValue : 0); }
  std::string Str(const char* key) const { return after.count(key) ? after.at(key).stringValue : ""; }
  std::string Result() const {
    for (auto& e : events)
      if (e["name"] == "level_finish") return e["params"]["result"];
    return "";
  }
};

class Acceptance : public ::testing::Test {
 protected:
  // A profile after its first start, in a folder of its own, with the story at `level`.
  void FreshProfile(const std::string& level = "1") {
    run_ = dir_ / fmt::format("run{}", ++runs_);
    fs::create_directories(run_);
    auto opened = ProfileStore::Open(run_ / "p.db");
    ProfileStore& p = *opened.store;
    Random random(1);
    WriteFirstStartValues(p, random);
    p.SetString("StoryLevel", level);
    p.Commit();
  }
  // Equips a new item of weapon template `templateIndex`.
  void Equip(int templateIndex) {
    auto opened = ProfileStore::Open(run_ / "p.db");
    items::Added a = items::AddNewItem(*opened.store, templateIndex);
    keys::weapon.Set(*opened.store, std::to_string(a.number));
  }
  void Set(const std::string& key, int value) {
    auto opened = ProfileStore::Open(run_ / "p.db");
    opened.store->SetInt(key, value);
  }

  static std::map<std::string, ProfileStore::Entry> Read(const fs::path& path) {
    auto opened = ProfileStore::Open(path);
    std::map<std::string, ProfileStore::Entry> out;
    for (auto& e : opened.store->Entries()) out[e.key] = e;
    return out;
  }

  // Runs the scene headless until its battle has ended and its end screen shows (or the frame
  // limit); on the revive offer the player declines.
  Outcome Battle(const std::string& scene, uint64_t seed, const Driver& drive, int64_t maxFrames,
                 const BattleWatch& watch = {}) {
    Outcome out;
    out.before = Read(run_ / "p.db");
    AppOptions o;
    o.scene = scene;
    o.headless = true;
    o.frames = maxFrames;
    o.dt = kDt;
    o.seed = seed;
    o.clock = *LocalDateTime::ParseIso("2026-02-03T09:07:30");
    o.profile = run_ / "p.db";
    o.analytics = run_ / "analytics.jsonl";
    o.dataDir = TF_DATA_DIR;
    {
      Game game;
      std::string error;
      if (!game.Init(o, error)) {
        ADD_FAILURE() << error;
        return out;
      }
      World& w = game.world();
      int64_t endedAt = -1;
      for (int64_t f = 1; f <= maxFrames; ++f) {
        drive(w, f);
        if (w.time().timeScale == 0)
          if (ObjectRef no = w.Find("b_notNeedRevive"); no && no->Parent() && no->ParentPtr()->ParentPtr() &&
                                                        no->ParentPtr()->ParentPtr()->Parent() == w.MainCamera()) {
            Input& in = w.mutableInput();
            // The game-over panel of the late arenas, shown over the offer, takes every press
            // on it: the back key closes it first.
            if (w.Find("OverPanel(Clone)")) {
              in.backPressed = true;
            } else {
              in.pressBegan = true;
              in.pointerWorld = no->GetComponent<Collider2D>()->WorldCenter();
              in.pointerWorldValid = true;
            }
          }
        w.Frame(kDt);
        if (watch) watch(w, f);
        out.frames = f;

        if (endedAt < 0 && w.Find("_MainConfig") && w.Find("_MainConfig")->GetComponent<MainConfig>()->gameEnd)
          endedAt = f;
        if (endedAt >= 0 && f - endedAt > 330) break;  // the reward panel is in view
      }
      out.ended = endedAt >= 0;
      game.Shutdown();
    }
    std::ifstream in(run_ / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.events.push_back(json::parse(line));
    out.after = Read(run_ / "p.db");
    return out;
  }

  // level_start, then level_finish with the result, for the mode's level name.
  static void ExpectReported(const Outcome& o, const std::string& levelName, const std::string& result) {
    ASSERT_EQ(o.events.size(), 2u);
    EXPECT_EQ(o.events[0]["name"], "level_start");
    EXPECT_EQ(o.events[1]["name"], "level_finish");
    EXPECT_EQ(o.events[0]["params"]["level_name"], levelName);
    EXPECT_EQ(o.events[1]["params"]["result"], result);
    EXPECT_EQ(o.events[1]["params"]["level_count"], o.events[0]["params"]["level_count"]);
    EXPECT_GE(o.events[1]["params"]["time"].get<int>(), 3) << "after the countdown";
  }

  static void ExpectIn(int value, int lo, int hi, const char* what) {
    EXPECT_GE(value, lo) << what;
    EXPECT_LE(value, hi) << what;
  }

  // A multiplayer battle's outcome keys and rewards, by its result.
  static void ExpectMultiplayerOutcome(const Outcome& o) {
    if (o.Result() == "win") {
      EXPECT_EQ(o.Gain("wins"), 1);
      EXPECT_EQ(o.Gain("lose"), 0);
      ExpectIn(o.Gain("rank"), 9, 21, "rank");
      ExpectIn(o.Gain("gold"), 400, 800, "gold");
      ExpectIn(o.Gain("gem"), 0, 1, "gem");
      ExpectIn(o.Gain("wood"), 4, 9, "wood");
    } else {
      EXPECT_EQ(o.Result(), "lose");
      EXPECT_EQ(o.Gain("lose"), 1);
      EXPECT_EQ(o.Gain("wins"), 0);
      EXPECT_EQ(o.Gain("rank"), 0);
      ExpectIn(o.Gain("gold"), 270, 540, "gold");
      EXPECT_EQ(o.Gain("gem"), 0);
      EXPECT_EQ(o.Gain("fireRune"), 0);
      ExpectIn(o.Gain("wood"), 2, 5, "wood");
    }
  }

  support::TempDir dir_{"acceptance"};
  fs::path run_;
  int runs_ = 0;
};

TEST_F(Acceptance, OneAgainstOneIsWonAndLostWithTheLadderMovingEachWay) {
  std::set<std::string> results;
  for (uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8, 19}) {  // 19: a charge that wins
    SCOPED_TRACE(seed);
    FreshProfile();
    Equip(kKatana);  // a player a few weapons on, against a bot of step 3
    Set("winCoef", 3);
    Outcome o = Battle("1multiplayer1v1", seed, seed % 2 ? Charge : Idle, 60 * 60 * 6);
    ASSERT_TRUE(o.ended) << "the battle ends";
    ExpectReported(o, "Multiplayer", o.Result());
    ExpectMultiplayerOutcome(o);
    EXPECT_EQ(o.Int("winCoef"), o.Result() == "win" ? 4 : 2);
    EXPECT_EQ(o.Gain("numLvlPlayer"), 1);
    results.insert(o.Result());
  }
  EXPECT_EQ(results, (std::set<std::string>{"win", "lose"}));
}

TEST_F(Acceptance, FiveFightersFightToTheEnd) {
  FreshProfile();
  Outcome o = Battle("1multiplayer5", 3, Charge, 60 * 60 * 8);
  ASSERT_TRUE(o.ended);
  ExpectReported(o, "Multiplayer", o.Result());
  ExpectMultiplayerOutcome(o);
}

TEST_F(Acceptance, FiveFightersWithoutWeaponsFallToTheArmedHero) {
  FreshProfile();
  Outcome o = Battle("1multiplayer5nw", 2, Charge, 60 * 60 * 10);
  ASSERT_TRUE(o.ended);
  ExpectReported(o, "Multiplayer", "win");
  ExpectMultiplayerOutcome(o);
}

TEST_F(Acceptance, SurvivalEndsWhenTheHeroDiesAndKeepsTheKillCount) {
  FreshProfile("2");
  // An unarmed hero that waits: the arena's bots are sure to get him.
  {
    auto opened = ProfileStore::Open(run_ / "p.db");
    opened.store->SetString("weapon", "");
  }
  Outcome o = Battle("1Survival", 4, Idle, 60 * 60 * 10);
  ASSERT_TRUE(o.ended);
  ExpectReported(o, "Survival", "lose");
  int kills = o.Int("SurvDeath");
  EXPECT_GE(kills, 0);
  ExpectIn(o.Gain("gold"), (200 * kills + 500) / 2, 200 * kills + 500, "gold");
  EXPECT_EQ(o.Int("noads"), 0) << "survival while the story is at level 2 turns ads on";
  EXPECT_EQ(o.Gain("wins") + o.Gain("lose"), 0) << "no ladder keys";
}

TEST_F(Acceptance, AStoryLevelIsWonOrLostAndOnlyAVictoryMovesTheStoryOn) {
  std::set<std::string> results;
  for (uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8, 19}) {  // 19: a charge that wins
    SCOPED_TRACE(seed);
    FreshProfile("3");
    Outcome o = Battle("3", seed, seed % 2 ? Charge : Idle, 60 * 60 * 6);
    ASSERT_TRUE(o.ended);
    ExpectReported(o, "Story", o.Result());
    EXPECT_EQ(o.events[0]["params"]["level_number"], 3);
    EXPECT_EQ(o.Int("noads"), 0) << "story level 3 turns ads on";
    if (o.Result() == "win") {
      EXPECT_EQ(o.Str("StoryLevel"), "4");
      ExpectIn(o.Gain("gold"), 1200, 2400, "gold");  // half to full of 100 * 4 + 2000
      ExpectIn(o.Gain("gem"), 3, 7, "gem");
    } else {
      EXPECT_EQ(o.Str("StoryLevel"), "3");
      ExpectIn(o.Gain("gold"), 325, 650, "gold");  // half to full of 50 * 3 + 500
      EXPECT_EQ(o.Gain("gem"), 0);
    }
    EXPECT_EQ(o.Gain("wins") + o.Gain("lose") + o.Gain("winCoef"), 0) << "no ladder keys";
    results.insert(o.Result());
  }
  EXPECT_EQ(results, (std::set<std::string>{"win", "lose"}));
}

// Survival brings in bot after bot: a hero who fights takes some down before he falls, and
// the count of kills is what he is paid for and what stays as the best.
TEST_F(Acceptance, ASurvivalRunBringsBotAfterBotUntilTheHeroFalls) {
  FreshProfile("5");
  Equip(kKatana);
  Outcome o = Battle("2Survival", 3, ChargeAnyBot, 60 * 60 * 20);
  ASSERT_TRUE(o.ended);
  ExpectReported(o, "Survival", "lose");
  const int kills = o.Int("SurvDeath");
  EXPECT_GE(kills, 2) << "more than the two bots the arena once held";
  ExpectIn(o.Gain("gold"), (200 * kills + 500) / 2, 200 * kills + 500, "gold");
}

// A late story arena: its bots grow with the level; a win moves the story on, and on level 20
// the scroll chest comes before the victory screen and grants its scroll.
TEST_F(Acceptance, TheLateStoryArenasSetUpTheirBotsByTheLevelAndLevel20GivesAScroll) {
  std::set<std::string> results;
  for (uint64_t seed : {1, 3, 5, 7}) {
    SCOPED_TRACE(seed);
    FreshProfile("20");
    Equip(kStrongest);
    Set("maxHp", 40);  // a player who has come this far has raised his skills
    Set("regenHp", 10);
    Outcome o = Battle("18", seed, Charge, 60 * 60 * 8);
    ASSERT_TRUE(o.ended);
    ExpectReported(o, "Story", o.Result());
    EXPECT_EQ(o.events[0]["params"]["level_number"], 20);
    if (o.Result() == "win") {
      EXPECT_EQ(o.Str("StoryLevel"), "21");
      EXPECT_GE(o.Gain("scrollUpgrade"), 1) << "the scroll chest";
    }
    results.insert(o.Result());
  }
  EXPECT_TRUE(results.count("win")) << "a hero with a katana wins some at level 20";
}

// A story level whose enemies come one after another ends only when the last has fallen: when
// the victory comes, none of the arena's enemies stands, the ones not yet brought in included.
TEST_F(Acceptance, AStoryLevelOfSeveralEnemiesIsWonOnlyWhenTheLastFalls) {
  FreshProfile("11");
  Equip(kStrongest);  // a hero who beats all three of the level
  Set("maxHp", 40);
  Set("regenHp", 10);
  size_t enemies = 0;
  int standingAtTheEnd = -1;
  BattleWatch watch = [&](World& w, int64_t) {
    ObjectRef manager = w.Find("_MainConfig");
    if (standingAtTheEnd >= 0 || !manager || !manager->GetComponent<MainConfig>()->gameEnd) return;
    standingAtTheEnd = 0;
    for (GameObject* o : w.AllObjects())
      if (auto* spawns = o->GetComponent<StorySpawnEnemy>()) {
        enemies += spawns->Enemys.size();
        for (const ObjectRef& body : spawns->Enemys)
          standingAtTheEnd += body && body->Parent() && body->ParentPtr()->GetComponent<Stats>();
      }
  };
  Outcome o = Battle("11", 1, Charge, 60 * 60 * 10, watch);
  ASSERT_TRUE(o.ended);
  ExpectReported(o, "Story", "win");
  EXPECT_GE(enemies, 2u) << "enemies one after another";
  EXPECT_EQ(standingAtTheEnd, 0) << "an enemy still stands at the victory";
  EXPECT_EQ(o.Str("StoryLevel"), "12");
}

// The places of the scene list that hold no arena to play to an end: the loading screen, the
// menu, the training room, the first battle of a new player and the showcase (which loops).
constexpr std::array<std::string_view, 5> kNotArenas = {"Loading", "MainMenu", "TrainingRoom", "firstBattle",
                                                        "videoRecord"};

// Every arena of the game's scene list (data/scenes.json), read as the tests start: an arena
// added to the list is played too.
std::vector<std::string> Arenas() {
  std::vector<std::string> out;
  std::ifstream in(fs::path(TF_DATA_DIR) / "scenes.json");
  const json list = json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array()) return out;
  for (const json& scene : list["scenes"])
    if (scene.is_string() && std::ranges::find(kNotArenas, scene.get<std::string>()) == kNotArenas.end())
      out.push_back(scene.get<std::string>());
  return out;
}

class EveryArena : public Acceptance, public ::testing::WithParamInterface<std::string> {};

// Each arena plays headless to an end: the scripted hero, through the tutorials where there
// are, until the end screen.
TEST_P(EveryArena, PlaysToAnEnd) {
  const std::string& scene = GetParam();
  const bool story = std::isdigit(static_cast<unsigned char>(scene[0])) && scene.size() <= 2;
  FreshProfile(story ? scene : "5");
  Outcome o = Battle(scene, 3, ThroughTheTutorials(ChargeAnyBot), 60 * 60 * 12);
  EXPECT_TRUE(o.ended) << "no end in 12 minutes";
}

INSTANTIATE_TEST_SUITE_P(Acceptance, EveryArena, ::testing::ValuesIn(Arenas()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(Acceptance, TheShowcaseLoopsItsBattles) {
  FreshProfile("5");
  int loads = 0;
  ObjectRef manager;
  BattleWatch watch = [&](World& w, int64_t) {
    ObjectRef now = w.Find("_MainConfig");
    if (now != manager) manager = now, ++loads;
  };
  Outcome o = Battle("videoRecord", 4, Idle, 60 * 60 * 4, watch);
  EXPECT_GE(loads, 2) << "the showcase started again";
  EXPECT_FALSE(o.ended) << "no end screen: it only loops";
}

}  // namespace
}  // namespace tf

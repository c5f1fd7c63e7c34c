// A story run as a player makes it, headless through the game as the executable runs it: a
// strong scripted hero (support/HeroDriver.h) fights level after level from level 1 to level
// 20, follows the two tutorials' steps (into the marked circle, the drop and the pick-up) and
// goes on by the end screens' buttons (the chests' OK, NEXT LEVEL, AGAIN after a defeat),
// tapped as an input script taps them. In the first late arena the hero falls once while his
// enemy is nearly beaten and takes the revive offer.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/InputScript.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "menus/BackBtn.h"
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
constexpr int kStrongest = 30;  // place in the weapon catalogue
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 20;
constexpr int kFirstLateLevel = 18;
constexpr int kTapEvery = 15;  // frames between a player's taps on an end screen

// One battle of the run, as the player saw it.
struct Battle {
  std::string scene;
  int level = 0;  // "StoryLevel" when it began
  bool chest = false;
  bool won = false;
  bool againOffered = false;  // the end screen had AGAIN
};

// Steers the hero toward a point, full stick.
void SteerTo(World& w, Vec2 to) {
  ObjectRef hero = w.Find("HERO");
  ObjectRef body = hero ? hero->FindChild("_BodyMain") : ObjectRef{};
  if (!body) return;
  const Vec2 d = to - body->Position().xy();
  const float len = std::max(Distance(to, body->Position().xy()), 0.001f);
  Input& in = w.mutableInput();
  in.horizontal = std::clamp(d.x / len, -1.0f, 1.0f);
  in.vertical = std::clamp(d.y / len, -1.0f, 1.0f);
}

// The hero of support/HeroDriver.h, who also gets out of a deadlock: when no enemy has lost
// health for 8 seconds (an enemy pinned in a corner, where the weapon cannot swing round), he
// flies for a second and a half toward the middle of the arena and comes again.
class Hero {
 public:
  void Drive(World& w, int64_t frame) {
    support::ChargeAnyBot(w, frame);
    float enemiesHp = 0;
    for (GameObject* o : w.AllObjects())
      if (o->Name() == "_BodyMain" && o->ActiveInHierarchy() && o->ParentPtr() && o->ParentPtr()->Name() != "HERO")
        if (auto* s = o->ParentPtr()->GetComponent<Stats>()) enemiesHp += s->hp;
    if (enemiesHp < lastHp_ - 0.01f || frame < lastHit_) lastHit_ = frame;
    lastHp_ = enemiesHp;
    const int64_t since = frame - lastHit_;
    if (since < kDeadlock) return;
    if (since > kDeadlock + kAway) {
      lastHit_ = frame;
      return;
    }
    SteerTo(w, {0, 0});
  }

 private:
  static constexpr int64_t kDeadlock = static_cast<int64_t>(8 / kDt), kAway = static_cast<int64_t>(1.5f / kDt);
  float lastHp_ = 0;
  int64_t lastHit_ = 0;
};

bool UnderCamera(World& w, const char* name) {
  ObjectRef o = w.Find(name);
  return o && o->Parent() == w.MainCamera();
}

// A press on the named shown object, as the input script's "tapobj" makes it.
bool TapObject(World& w, const std::string& name) {
  if (!w.Find(name)) return false;
  std::string error;
  auto script = InputScript::Parse("1 tapobj " + name + "\n", "story run", error);
  EXPECT_TRUE(script) << error;
  if (!script) return false;
  script->Apply(w, 1);
  return true;
}

// A press where nothing is, as the tutorials' "tap to continue" asks for.
void TapAnywhere(World& w) {
  std::string error;
  auto script = InputScript::Parse("1 tap 0 0\n", "story run", error);
  ASSERT_TRUE(script) << error;
  script->Apply(w, 1);
}

// The tutorials' steps of levels 1 and 2, as a new player follows them; true while one is
// being followed this frame.
bool FollowTutorial(World& w, int64_t frame, int64_t& lastTap) {
  const bool mayTap = frame - lastTap > kTapEvery;
  for (const char* notice : {"tapToContin", "tapContin1", "tapContin2"})
    if (w.Find(notice)) {
      if (mayTap) TapAnywhere(w), lastTap = frame;
      return true;
    }
  if (w.Find("tapReleaseHand")) {
    if (mayTap && TapObject(w, "releaseButton")) lastTap = frame;
    return true;
  }
  if (w.Find("ARROW_move")) {  // the marked circle lies above the hero: fly up
    w.mutableInput().horizontal = 0.1f;
    w.mutableInput().vertical = 1;
    return true;
  }
  if (ObjectRef arrow = w.Find("weaponArrow")) {  // it lies on the new weapon
    SteerTo(w, arrow->Position().xy());
    return true;
  }
  return false;
}

class StoryRun : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = ProfileStore::Open(dir_ / "p.db");
    ProfileStore& p = *opened.store;
    Random random(1);
    WriteFirstStartValues(p, random);
    p.SetString("StoryLevel", std::to_string(kFirstLevel));
    keys::weapon.Set(p, std::to_string(items::AddNewItem(p, kStrongest).number));
    p.SetInt("maxHp", 40);  // a player who has come this far has raised his skills
    p.SetInt("regenHp", 10);
    p.Commit();
  }
  support::TempDir dir_{"story-run"};
};

TEST_F(StoryRun, EveryArenaInOrderEachBattleEndingOnceAndOneReviveInALateArena) {
  AppOptions o;
  o.scene = std::to_string(kFirstLevel);
  o.headless = true;
  o.dt = kDt;
  o.dtGiven = true;
  o.seed = 5;
  o.clock = *LocalDateTime::ParseIso("2026-02-03T09:07:30");
  o.profile = dir_ / "p.db";
  o.analytics = dir_ / "analytics.jsonl";
  o.dataDir = TF_DATA_DIR;

  std::vector<Battle> battles;
  int revives = 0, weaponOffers = 0;
  int64_t revivedAt = -1, offerClosedAt = -1;
  {
    Game game;
    std::string error;
    ASSERT_TRUE(game.Init(o, error)) << error;
    World& w = game.world();
    ObjectRef manager;
    int64_t lastTap = 0;
    Hero driver;
    constexpr int64_t kMaxFrames = 60 * 60 * 120;  // two hours of play at most
    for (int64_t frame = 1; frame <= kMaxFrames; ++frame) {
      Input& in = w.mutableInput();
      in.pressBegan = false;
      driver.Drive(w, frame);
      ObjectRef now = w.Find("_MainConfig");
      MainConfig* m = now ? now->GetComponent<MainConfig>() : nullptr;
      if (now && now != manager) {
        manager = now;
        const int level = keys::StoryLevelNumber(w.profile());
        if (level > kLastLevel) break;  // the run is through
        battles.push_back({w.ActiveSceneName(), level});
      }
      if (!m || battles.empty()) {
        w.Frame(kDt);
        continue;
      }
      Battle& b = battles.back();
      const bool late = b.level >= kFirstLateLevel;
      ObjectRef hero = w.Find("HERO");
      Stats* heroStats = hero ? hero->GetComponent<Stats>() : nullptr;

      if (b.level <= 2 && FollowTutorial(w, frame, lastTap)) {
        // the tutorial leads; the fight comes once its steps are done
      } else if (UnderCamera(w, "weaponOffer")) {
        if (frame - lastTap > kTapEvery && TapObject(w, "b_notNeed")) lastTap = offerClosedAt = frame, ++weaponOffers;
      } else if (UnderCamera(w, "reviveHero") && w.time().timeScale == 0) {
        // The one revive of the run is taken; any other offer is declined.
        const char* answer = late && revives == 0 ? "b_receiveRevive" : "b_notNeedRevive";
        if (frame - lastTap > kTapEvery && TapObject(w, answer)) {
          lastTap = frame;
          if (std::string_view(answer) == "b_receiveRevive") ++revives, revivedAt = frame;
        }
      } else if (m->gameEnd) {
        b.won = keys::StoryLevelNumber(w.profile()) > b.level;
        b.chest = b.chest || w.Find("ChestOpenInGame(Clone)") || w.Find("ChestOpenScrollInGame(Clone)");
        if (w.Find("b_nextLevel") || w.Find("b_restart")) b.againOffered = b.againOffered || w.Find("b_restart");
        // After a defeat in the late arenas the game-over panel lies over the end screen and
        // takes its presses: the player restarts from the panel.
        const std::vector<const char*> buttons =
            b.won ? std::vector<const char*>{"b_destroyParent", "b_destroyParent2", "b_nextLevel"}
                  : std::vector<const char*>{"b_destroyParent", "b_destroyParent2", "b_overRestart", "b_restart"};
        if (frame - lastTap > kTapEvery)
          for (const char* button : buttons)
            if (TapObject(w, button)) {
              lastTap = frame;
              break;
            }
      } else if (late && revives == 0 && heroStats && heroStats->hp > 0 && w.Find("Joystick") &&
                 m->players.size() > 1) {
        // The first late arena: the hero falls while his enemy is nearly beaten.
        GameObject* enemy = m->players[1] && m->players[1] != m->players[0] ? m->players[1]->ParentPtr() : nullptr;
        Stats* enemyStats = enemy ? enemy->GetComponent<Stats>() : nullptr;
        if (enemyStats && enemyStats->hp > 0 && enemyStats->hp < b.level * 2 + 15) heroStats->DoDamage(100000, 0);
      }

      if (offerClosedAt > 0 && frame == offerClosedAt + 5) {
        EXPECT_TRUE(w.Find("ButtonPause")) << "the weapon offer of level " << b.level << " closed: pause is back";
      }
      if (revivedAt > 0 && frame == revivedAt + 30) {
        SCOPED_TRACE("the revived hero");
        ASSERT_TRUE(heroStats);
        EXPECT_GT(heroStats->hp, heroStats->maxHp / 2) << "up again at full health";
        EXPECT_EQ(w.time().timeScale, 1);
        EXPECT_TRUE(w.Find("Canvas")) << "his controls";
        EXPECT_TRUE(w.Find("Joystick"));
        EXPECT_TRUE(w.Find("ButtonPause"));
        BackBtn* back = BackBtn::Shared(w);
        EXPECT_FALSE(back && back->GameOverShown());
      }
      w.Frame(kDt);
    }
    game.Shutdown();
  }

  // The arenas, in order: each level from 1 to 17 in its own, from 18 on one of "18" to "22";
  // a lost battle is played again in the same arena.
  ASSERT_FALSE(battles.empty());
  int expected = kFirstLevel;
  std::set<int> chests;
  for (size_t i = 0; i < battles.size(); ++i) {
    const Battle& b = battles[i];
    SCOPED_TRACE(fmt::format("battle {}: level {} in arena \"{}\"", i + 1, b.level, b.scene));
    EXPECT_EQ(b.level, expected);
    if (b.level < kFirstLateLevel) {
      EXPECT_EQ(b.scene, std::to_string(b.level));
    } else {
      EXPECT_TRUE(b.scene >= "18" && b.scene <= "22" && b.scene.size() == 2);
    }
    EXPECT_EQ(b.againOffered, !b.won) << "AGAIN only after a defeat";
    if (b.chest) chests.insert(b.level);
    if (b.won) ++expected;
  }
  EXPECT_EQ(expected, kLastLevel + 1) << "the run reached level 20 and won it";
  for (int level : {5, 9, 13, 20}) EXPECT_TRUE(chests.count(level)) << "the chest of level " << level;
  EXPECT_EQ(revives, 1);
  EXPECT_GE(weaponOffers, 4) << "every fourth story battle";

  // Each battle ended once: one "level_start", then one "level_finish", and the result the
  // player saw.
  std::vector<json> events;
  std::ifstream in(dir_ / "analytics.jsonl");
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) events.push_back(json::parse(line));
  std::vector<std::string> ends;
  int starts = 0, revivesPaid = 0;
  for (const json& e : events) {
    if (e["name"] == "level_start") {
      ++starts;
      ends.emplace_back();
    }
    if (e["name"] == "Reward RiviveHero") ++revivesPaid;
    if (e["name"] != "level_finish") continue;
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.back(), "") << "battle " << starts << " ended twice";
    ends.back() = e["params"]["result"];
  }
  // The last level_start is the battle after level 20, where the run stopped.
  ASSERT_EQ(starts, static_cast<int>(battles.size()) + 1);
  for (size_t i = 0; i < battles.size(); ++i) EXPECT_EQ(ends[i], battles[i].won ? "win" : "lose") << "battle " << i + 1;
  EXPECT_EQ(revivesPaid, 1);
}

}  // namespace
}  // namespace tf

// A weapon hit apart from its show: the rule changes the fighters and reports what it did; the
// numbers, callouts, sounds and shakes come only when the show reads that report, and the show
// takes nothing from the random source. And the fighter's units include one another one way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "BattleFixtures.h"
#include "battle/HitRule.h"
#include "battle/WeaponMain.h"

namespace tf {
namespace {

using nlohmann::json;
using test::StatsOf;

struct RuleScene {
  explicit RuleScene(json weaponStats = json::object()) {
    json stats = {{"damage", 10},        {"chanceCrit", 0}, {"critDamage", 0}, {"chanceDisarm", 0},
                  {"stunCoeficient", 0}, {"lifeSteal", 0},  {"fireDamage", 0}};
    stats.update(weaponStats);
    test::BattleArena arena;
    arena.Fighter("HERO", "fighters/hero", {0, 0})
        .Fighter("Bot", "fighters/bot", {20, 0}, {{":Stats.hp", 1000}})
        .Weapon("Blade", "weapons/short_sword", {-20, 0}, {{":WeaponMain", stats}})
        .Weapon("Axe", "weapons/short_sword", {20, 5});
    f.Load(arena.Json());
    f.Frames(1);
    test::Arm(f, "HERO", "Blade");
    test::Arm(f, "Bot", "Axe");
  }
  // The blade's hit on the bot's head at 20 units a second.
  Hit BladeOnHead() {
    const WeaponMain& w = f.Get<WeaponMain>("Blade");
    return {.weapon = w.Object().Ref(),
            .attackerBody = w.lastPlayer,
            .hero = w.playerHero,
            .struckPart = f.Get("Bot").FindChild("HEAD"),
            .damageNumber = w.dmgText,
            .weaponName = w.weaponName,
            .velocity = {20, 0},
            .damage = w.damage,
            .chanceCrit = w.chanceCrit,
            .critDamage = w.critDamage,
            .stunCoeficient = w.stunCoeficient,
            .chanceDisarm = w.chanceDisarm,
            .lifeSteal = w.lifeSteal,
            .fireDamage = w.fireDamage};
  }
  test::Fixture f{7};
};

TEST(HitRule, ChangesTheFightersAndReportsItsShowWithoutMakingIt) {
  RuleScene s({{"chanceCrit", 100}, {"chanceDisarm", 100}, {"stunCoeficient", 1}});
  const float before = StatsOf(s.f, "Bot")->hp;
  BattleEvents events;
  const std::optional<HitOutcome> out = ResolveHit(*s.f.world, s.BladeOnHead(), events);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->crit);
  EXPECT_NEAR(out->damage, 21, 1e-3f);  // 20 / 10 * 10 * 0.7, times the multiplier 0 + 1.5
  EXPECT_NEAR(before - StatsOf(s.f, "Bot")->hp, out->damage, 1e-3f);
  EXPECT_TRUE(out->disarmed);
  EXPECT_FALSE(test::ControllOf(s.f, "Bot").weapon);
  EXPECT_GT(out->stun, 0);
  EXPECT_FALSE(out->fell);
  // Nothing shown yet.
  EXPECT_FALSE(s.f.Find("dmgText(Clone)"));
  EXPECT_FALSE(s.f.Find("callout_crit"));
  EXPECT_FALSE(s.f.Find("callout_disarm"));

  ShowBattleEvents(*s.f.world, events);
  EXPECT_TRUE(s.f.Find("dmgText(Clone)"));
  EXPECT_TRUE(s.f.Find("callout_crit"));
  EXPECT_TRUE(s.f.Find("callout_disarm"));
}

TEST(HitRule, TheShowOfAHitTakesNothingFromTheRandomSource) {
  // Two identical battles, one hit each; only one of them is shown. Both draw the same next.
  RuleScene shown({{"chanceCrit", 50}, {"chanceDisarm", 50}, {"lifeSteal", 100}});
  RuleScene unshown({{"chanceCrit", 50}, {"chanceDisarm", 50}, {"lifeSteal", 100}});
  BattleEvents a, b;
  ASSERT_TRUE(ResolveHit(*shown.f.world, shown.BladeOnHead(), a));
  ASSERT_TRUE(ResolveHit(*unshown.f.world, unshown.BladeOnHead(), b));
  ASSERT_EQ(a.size(), b.size());
  ShowBattleEvents(*shown.f.world, a);
  EXPECT_TRUE(shown.f.Find("dmgText(Clone)"));
  EXPECT_EQ(shown.f.world->rand(0, 1 << 30), unshown.f.world->rand(0, 1 << 30));
}

TEST(HitRule, APieceOfAFighterThatIsGoneTakesNoHitAndNoDraw) {
  RuleScene s, twin;
  for (RuleScene* r : {&s, &twin}) StatsOf(r->f, "Bot")->DoDamage(100000, 0);
  s.f.Frames(1);
  twin.f.Frames(1);
  BattleEvents events;
  EXPECT_FALSE(ResolveHit(*s.f.world, s.BladeOnHead(), events));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(s.f.world->rand(0, 1 << 30), twin.f.world->rand(0, 1 << 30));
}

// The battle folder's units (a header and its source) and the battle headers each includes.
std::map<std::string, std::set<std::string>> BattleIncludes() {
  namespace fs = std::filesystem;
  const std::regex include(R"re(#include "battle/(\w+)\.h")re");
  std::map<std::string, std::set<std::string>> graph;
  for (const auto& entry : fs::directory_iterator(fs::path(TF_TEST_DIR) / ".." / "src" / "battle")) {
    const std::string unit = entry.path().stem().string();
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (std::regex_search(line, m, include) && m[1] != unit) graph[unit].insert(m[1]);
    }
  }
  return graph;
}

TEST(BattleIncludes, TheFightersUnitsIncludeOneAnotherOneWayOnly) {
  const auto graph = BattleIncludes();
  ASSERT_TRUE(graph.count("Stats")) << "no battle sources found under " << TF_TEST_DIR;
  for (const char* start : {"Stats", "Controll", "WeaponMain", "MainConfig", "HitRule"}) {
    // Every unit reachable from `start`, with the path it was reached by.
    std::map<std::string, std::string> reached;
    std::vector<std::string> todo{start};
    reached[start] = start;
    while (!todo.empty()) {
      const std::string u = todo.back();
      todo.pop_back();
      const auto it = graph.find(u);
      if (it == graph.end()) continue;
      for (const std::string& v : it->second) {
        EXPECT_NE(v, start) << "battle/" << start << " includes itself: " << reached[u] << " -> " << v;
        if (reached.count(v)) continue;
        reached[v] = reached[u] + " -> " + v;
        todo.push_back(v);
      }
    }
  }
}

}  // namespace
}  // namespace tf

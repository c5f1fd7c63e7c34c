// The reference player of the balance report: a better player wins more of the same seeded
// duels and keeps out of a fast enemy weapon's path (a worse one runs into it), the progression
// buys in its order, and the story report on a few battles writes well-formed files.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "BattleFixtures.h"
#include "app/App.h"
#include "app/Balance.h"
#include "app/ReferencePlayer.h"
#include "economy/characterUpgrade.h"
#include "platform/store/ProfileStore.h"
#include "profile/FirstStart.h"
#include "profile/Keys.h"
#include "profile/WeaponItems.h"
#include "support/RunExe.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// The duels are fought at a ladder step whose bots no skill beats every time.
constexpr int kDuels = 8, kDuelStep = 6, kDuelHp = 10, kDuelRegen = 5;

// The same 1v1 arenas and seeds, the hero played at three skills; the hero carries a few skill
// points, as a player who reaches the ladder does.
TEST(ReferencePlayer, TheBetterPlayerWinsMoreOfTheSameSeededDuels) {
  BalanceOptions o;
  o.arena = "multiplayer1v1";
  o.seed = 1;
  o.kit = {{.key = "maxHp", .isInt = true, .intValue = kDuelHp, .stringValue = ""},
           {.key = "regenHp", .isInt = true, .intValue = kDuelRegen, .stringValue = ""}};
  std::atomic<bool> stop{false};
  constexpr float kSkills[] = {0.25f, 0.5f, 0.75f};
  int wins[std::size(kSkills)] = {};
  std::unique_ptr<Game> game;
  for (int index = 0; index < kDuels; ++index)
    for (size_t i = 0; i < std::size(kSkills); ++i) {
      o.seat = {.kind = BalanceSeat::Kind::Model, .skill = kSkills[i]};
      BalanceBattle b = PlayBalanceBattle(o, kDuelStep, index, stop, game);
      ASSERT_TRUE(b.played) << b.error;
      wins[i] += b.won;
    }
  const std::string said = fmt::format("skills 0.25, 0.5 and 0.75 won {}, {} and {} of {} at ladder step {}", wins[0],
                                       wins[1], wins[2], kDuels, kDuelStep);
  EXPECT_GT(wins[1], wins[0]) << said;
  EXPECT_GT(wins[2], wins[1]) << said;
}

// The hero stands still with its enemy 6 m to its right; the enemy's weapon passes 2 m above
// the hero, flying right (fast, slow or still); the hero holds a sword, so it fights and fetches
// nothing. The players' sticks over a few seconds of frames, from
// several seeds: nothing moves, so only the skill and the weapon's speed differ.
class ReferencePlayerAtAFlyingWeapon : public ::testing::Test {
 protected:
  void SetUp() override {
    test::BattleArena arena;
    arena.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {6, 0});
    arena.Weapon("Axe", "weapons/hand_axe", {6, 0}).Weapon("Sword", "weapons/short_sword", {0, -2});
    f.Load(arena.Json());
    test::Arm(f, "Bot", "Axe");
    test::Arm(f, "HERO", "Sword");
  }
  // The sticks of kSeeds players at `skill`, each driven over kFrames frames.
  std::vector<Vec2> Sticks(float skill, Vec2 weaponVelocity) {
    GameObject& axe = f.Get("Axe");
    axe.SetPosition({1.5f, 2, 0});
    axe.Body()->SetVelocity(weaponVelocity);
    std::vector<Vec2> sticks;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
      ReferencePlayer player(skill, seed);
      for (int64_t frame = 1; frame <= kFrames; ++frame) {
        player.Drive(*f.world, frame);
        sticks.push_back({f.world->input().horizontal, f.world->input().vertical});
      }
    }
    return sticks;
  }
  static float MeanUp(const std::vector<Vec2>& sticks) {
    float sum = 0;
    for (Vec2 s : sticks) sum += s.y;
    return sum / static_cast<float>(sticks.size());
  }
  // Fewer frames than the player's patience without a hit: it keeps at its enemy all along.
  static constexpr int64_t kFrames = 300;
  static constexpr uint64_t kSeeds = 40;
  test::Fixture f;
};

TEST_F(ReferencePlayerAtAFlyingWeapon, TheBetterPlayerStepsOutOfItsPathTheWorseOneIntoIt) {
  const Vec2 fast{12, 0};
  const float better = MeanUp(Sticks(0.75f, fast)), middle = MeanUp(Sticks(0.5f, fast)),
              worse = MeanUp(Sticks(0.25f, fast));
  EXPECT_LT(better, -0.5f) << "skill 0.75 steers down, away from the weapon above it";
  EXPECT_GT(worse, middle + 0.05f) << "skill 0.25 steers up, into the weapon's path";
  EXPECT_EQ(Sticks(0.5f, fast), Sticks(0.5f, {0, 0})) << "skill 0.5 flies at its enemy as if the weapon hung still";
  EXPECT_GT(MeanUp(Sticks(0.75f, {1, 0})), -0.1f) << "a slow weapon is no danger";
}

// The policy's order: the best weapon it can craft, upgrades of the equipped weapon, character
// levels, then skins; a purchase never makes an earlier kind affordable again, so the kinds
// come in that order, and once it stops nothing more is affordable.
TEST(Progression, BuysInItsOrderUntilNothingIsAffordable) {
  auto p = ProfileStore::InMemory();
  Random random(4);
  WriteFirstStartValues(*p, random);
  keys::gold.Set(*p, 40000);
  keys::gem.Set(*p, 100);
  keys::wood.Set(*p, 100);
  keys::iron.Set(*p, 100);
  keys::fireRune.Set(*p, 30);
  Progression policy;
  policy.SetRecipes({{.templateIndex = 3, .wood = 30, .gold = 1500},
                     {.templateIndex = 12, .wood = 45, .gold = 2500},
                     {.templateIndex = 20, .wood = 500, .gold = 100}});
  policy.SetSkinPrices({0, 900, 700});
  const std::vector<std::string> bought = policy.Spend(*p, random);
  ASSERT_FALSE(bought.empty());
  EXPECT_EQ(bought.front(), "craft weapon 12") << "the best it can afford; 20 needs more wood";
  EXPECT_EQ(items::TemplateIndexOf(items::EquippedRecord(*p)), 12) << "and it fights with it";
  auto rank = [](const std::string& line) {
    for (int i = 0; const char* kind : {"craft", "upgrade", "character", "skin"}) {
      if (line.starts_with(kind)) return i;
      ++i;
    }
    return -1;
  };
  std::stringstream all;
  for (const std::string& line : bought) all << line << "\n";
  for (size_t i = 1; i < bought.size(); ++i) EXPECT_LE(rank(bought[i - 1]), rank(bought[i])) << all.str();
  for (int kind = 0; kind < 4; ++kind)
    EXPECT_TRUE(std::any_of(bought.begin(), bought.end(), [&](auto& l) { return rank(l) == kind; })) << all.str();
  EXPECT_EQ(bought.back(), "skin 1") << "the cheapest skin first, then the other when the gold still covers it";
  EXPECT_EQ(keys::SkinOwned(2).Get(*p), 1);
  EXPECT_TRUE(policy.Spend(*p, random).empty()) << "it stopped because nothing more was affordable";
}

TEST(Progression, ASkinIsBoughtOnlyFromGoldNotSavedForTheNextWeapon) {
  struct Case {
    int gold;
    bool skin;
  };
  for (auto c : {Case{1600, false}, Case{2100, true}}) {
    auto p = ProfileStore::InMemory();
    Random random(4);
    WriteFirstStartValues(*p, random);
    keys::gold.Set(*p, c.gold);
    keys::gem.Set(*p, 0);
    Progression policy;
    policy.SetRecipes({{.templateIndex = 30, .wood = 30, .gold = 1500}});  // short of wood
    policy.SetSkinPrices({0, 500});
    const std::vector<std::string> bought = policy.Spend(*p, random);
    EXPECT_EQ(bought, c.skin ? std::vector<std::string>{"skin 1"} : std::vector<std::string>{}) << c.gold;
    EXPECT_EQ(policy.Next(*p), "craft weapon 30: 30 wood, 1500 gold") << c.gold;
  }
}

// The story report on a tiny run: levels 3 and 4 by two runs.
TEST(StoryReport, ATinyRunWritesItsTableChartsAndChoices) {
  support::TempDir dir{"story-report"};
  support::ExeResult r =
      support::RunExe("balance --arena story --battles 2 --steps 3-4 --threads 2 --out " + dir.string());
  ASSERT_EQ(r.status, 0) << r.output;
  std::stringstream csv(support::Slurp(dir / "balance.csv"));
  std::string line;
  ASSERT_TRUE(std::getline(csv, line));
  EXPECT_TRUE(line.starts_with("level,runs,first_try_win_rate,first_try_low95,first_try_high95,median_tries_to_win"))
      << line;
  for (int level = 3; level <= 4; ++level) {
    ASSERT_TRUE(std::getline(csv, line)) << "a row for level " << level;
    int l = -1, runs = -1;
    double rate = -1, low = -1, high = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%lf,%lf,%lf", &l, &runs, &rate, &low, &high), 5) << line;
    EXPECT_EQ(l, level);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(low <= rate && rate <= high) << line;
  }
  EXPECT_FALSE(std::getline(csv, line)) << line;
  for (const char* png : {"balance.png", "balance-economy.png"}) {
    const std::string bytes = support::Slurp(dir / png);
    ASSERT_GT(bytes.size(), 1000u) << png;
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << png;
  }
  const std::string choices = support::Slurp(dir / "balance-choices.txt");
  EXPECT_TRUE(choices.starts_with("The progression's policy")) << choices;
  EXPECT_NE(choices.find("run 0 level 3 try 1 (3): "), std::string::npos) << choices;
  EXPECT_NE(choices.find("run 0 level 4 try 1 (4): "), std::string::npos) << choices;
}

}  // namespace
}  // namespace tf

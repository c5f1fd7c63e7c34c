// A golden run: the five-fighter arena, seeded, played headless to its end with the hero steered
// by the arrow keys, and its dump at the end reduced to a digest stored here. Any
// change in how a battle plays shows up as a different digest.
//
// When a change of behaviour is meant, run this test, check that the new behaviour is the one
// wanted, put the digest it prints into kGoldenDigest and say in the commit why it changed.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "Fixture.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "profile/WeaponItems.h"
#include "support/HeroDriver.h"

namespace tf {
namespace {

constexpr uint64_t kGoldenDigest = 0x2819d5988866bb27;
constexpr uint64_t kSeed = 12;           // a battle the hero wins at frame 2675, every bot struck down
constexpr int kMaxFrames = 60 * 60 * 8;  // eight minutes of play

// 64-bit FNV-1a.
uint64_t Fnv1a(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

TEST(GoldenRun, FiveFighterArenaPlaysTheSameBattleToTheSameEnd) {
  test::Fixture f(kSeed);
  items::AddRecord(*f.profile, items::NewRecord(1));
  f.profile->SetString("weapon", "1");
  f.LoadScene("1multiplayer5");
  ASSERT_TRUE(f.Find("_MainConfig"));
  auto& manager = f.Get<MainConfig>("_MainConfig");
  int64_t frame = 0;
  while (frame < kMaxFrames && !manager.gameEnd) {
    support::ChargeWeakest(*f.world, ++frame, {.throughKeys = true, .passFallen = true});
    f.world->Frame(test::kFrame);
  }
  EXPECT_TRUE(manager.gameEnd) << "the battle did not end within " << kMaxFrames << " frames";
  const Stats* hero = f.Find("HERO") ? f.Get("HERO").GetComponent<Stats>() : nullptr;
  const std::string dump = f.world->DumpJson();
  const uint64_t digest = Fnv1a(dump);
  EXPECT_EQ(digest, kGoldenDigest) << fmt::format(
      "the golden battle played differently: it ended at frame {} (the hero {}) with digest 0x{:016x}.\n"
      "If the change of behaviour is meant, set kGoldenDigest in {} to 0x{:016x} and say why "
      "in the commit.",
      frame, hero && hero->hp > 0 ? "standing" : "fallen", digest, __FILE__, digest);
}

}  // namespace
}  // namespace tf

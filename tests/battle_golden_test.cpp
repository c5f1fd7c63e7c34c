// A golden run: the five-fighter arena, seeded, played headless to its end with the hero steered
// by the arrow keys. Its end is kept in tests/data/golden_battle.txt: the frame it ended at, each
// fighter's health, place and weapon, and the digest of the whole dump. Any change in how a battle
// plays shows up as a different digest, and the fighters' lines show what moved.
//
// When a change of behaviour is meant, run this test with TF_GOLDEN_RECORD=1, check that the new
// behaviour is the one wanted in the file's diff, and say in the commit why it changed.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "Fixture.h"
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "profile/WeaponItems.h"
#include "support/HeroDriver.h"
#include "support/RunExe.h"

namespace tf {
namespace {

const char* const kGoldenFile = TF_TEST_DIR "/data/golden_battle.txt";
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

// A fighter as the battle starts: his name and his root object, which outlives his fall.
struct Fighter {
  std::string name;
  ObjectRef root;
};

std::vector<Fighter> Fighters(const MainConfig& manager) {
  std::vector<Fighter> out;
  for (const ObjectRef& body : manager.players)
    if (const GameObject* b = body.Get(); b && b->Parent()) out.push_back({b->ParentPtr()->Name(), b->Parent()});
  return out;
}

// The end of the battle, a few lines a person can read: the frame, then per fighter his health,
// where his body lies and what he holds, then the digest of the whole dump.
std::string Summary(const World& world, const MainConfig& manager, const std::vector<Fighter>& fighters,
                    int64_t frame) {
  std::string out =
      fmt::format("ended {} at frame {}, {} bots killed\n", manager.gameEnd ? "yes" : "no", frame, manager.deathNum);
  for (size_t i = 0; i < fighters.size(); ++i) {
    const GameObject* root = fighters[i].root.Get();
    const Stats* s = root ? root->GetComponent<Stats>() : nullptr;
    const GameObject* b = s ? s->curPlayer.Get() : nullptr;
    if (!b) {
      out += fmt::format("fighter {} {}: fallen\n", i, fighters[i].name);
      continue;
    }
    const Controll* c = b->GetComponent<Controll>();
    const GameObject* weapon = c ? c->weapon.Get() : nullptr;
    const Vec3 at = b->Position();
    out += fmt::format("fighter {} {}: hp {:.3f} of {:.3f}\n", i, fighters[i].name, s->hp, s->maxHp);
    out += fmt::format("  body at ({:.3f}, {:.3f}), holding {}\n", at.x, at.y, weapon ? weapon->Name() : "nothing");
  }
  out += fmt::format("digest 0x{:016x}\n", Fnv1a(world.DumpJson()));
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(GoldenRun, FiveFighterArenaPlaysTheSameBattleToTheSameEnd) {
  test::Fixture f(kSeed);
  items::AddRecord(*f.profile, items::NewRecord(1));
  f.profile->SetString("weapon", "1");
  f.LoadScene("1multiplayer5");
  ASSERT_TRUE(f.Find("_MainConfig"));
  auto& manager = f.Get<MainConfig>("_MainConfig");
  int64_t frame = 0;
  std::vector<Fighter> fighters;
  while (frame < kMaxFrames && !manager.gameEnd) {
    support::ChargeWeakest(*f.world, ++frame, {.throughKeys = true, .passFallen = true});
    f.world->Frame(test::kFrame);
    if (fighters.empty()) fighters = Fighters(manager);
  }
  EXPECT_TRUE(manager.gameEnd) << "the battle did not end within " << kMaxFrames << " frames";
  const std::string now = Summary(*f.world, manager, fighters, frame);
  if (std::getenv("TF_GOLDEN_RECORD")) {
    std::ofstream(kGoldenFile, std::ios::binary) << now;
    GTEST_SKIP() << "recorded " << kGoldenFile;
  }
  const std::string kept = support::Slurp(kGoldenFile);
  ASSERT_FALSE(kept.empty()) << "no golden battle in " << kGoldenFile;
  if (now == kept) return;
  const std::vector<std::string> a = Lines(kept), b = Lines(now);
  std::string moved;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string was = i < a.size() ? a[i] : "", is = i < b.size() ? b[i] : "";
    if (was != is) moved += fmt::format("  - {}\n  + {}\n", was, is);
  }
  ADD_FAILURE() << "the golden battle played differently; what moved (- kept, + now):\n"
                << moved << "If the change of behaviour is meant, run this test with TF_GOLDEN_RECORD=1 to write "
                << kGoldenFile << ", and say why in the commit.";
}

}  // namespace
}  // namespace tf

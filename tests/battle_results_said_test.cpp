// What the end of a battle tells the player beside its screen: a survival run's kills and the
// best run, the ladder's rank with what it means and whether it rose.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "platform/store/ProfileStore.h"
#include "ui/Toast.h"

namespace tf {
namespace {

using test::Arena;
using test::ArenaSetup;

TEST_F(Arena, TheEndOfABattleSaysTheKillsTheBestAndTheRank) {
  struct Case {
    const char* what;
    const char* mode;
    bool win;
    int kills, bestBefore;
    std::string said;  // "{rank}" is the rank after the battle
  };
  const Case cases[] = {
      {"a survival run short of the best", "survival", false, 3, 7, "Kills: 3. Best: 7"},
      {"a survival run past the best", "survival", false, 9, 7, "Kills: 9. A new best!"},
      {"a ladder win", "multiplayerMode", true, 1, 0, "Rank {rank} (+{rise}): every win raises your ladder points"},
      {"a ladder loss", "multiplayerMode", false, 0, 0, "Rank {rank}: unchanged, a win raises it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.world = std::make_unique<World>(f.registry, f.services);
    f.profile->SetInt("SurvDeath", c.bestBefore);
    f.profile->SetInt("rank", 120);
    ArenaSetup s;
    s.mode = c.mode;
    s.enemies = c.win ? 1 : 4;
    Build(s);
    f.Frames(1);
    EXPECT_EQ(ToastText(*f.world), "");
    if (c.win) {
      Manager().deathNum = c.kills;
      f.Frames(1);
    } else {
      Manager().deathNum = c.kills;
      Manager().Defeat();
    }
    std::string want = c.said;
    const int rank = f.profile->GetInt("rank");
    if (auto at = want.find("{rank}"); at != std::string::npos) want.replace(at, 6, std::to_string(rank));
    if (auto at = want.find("{rise}"); at != std::string::npos) want.replace(at, 6, std::to_string(rank - 120));
    EXPECT_EQ(ToastText(*f.world), want);
    f.Frames(60 * 10);
    EXPECT_EQ(ToastText(*f.world), want) << "it stays with the end screen";
  }
}

}  // namespace
}  // namespace tf

// Story levels 1 and 2 carry the tutorials and one opponent each: a new player, as the
// reference player of the middle skill stands for him, wins them on his first try, in battles
// neither over in a moment nor dragged out.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "app/Balance.h"

namespace tf {
namespace {

TEST(TutorialLevels, TheMiddleSkillWinsLevelsOneAndTwoOnTheFirstTryInBattlesOfASensibleLength) {
  BalanceOptions o;
  o.arena = "story";
  o.battles = 12;
  o.firstStep = 1, o.lastStep = 2;
  o.seat = {.kind = BalanceSeat::Kind::Model, .skill = kReferenceSkill};
  o.threads = 2;
  o.dataDir = TF_DATA_DIR;
  o.progress = false;
  const std::atomic<bool> stop{false};
  const BalanceRun run = RunStoryBalance(o, stop);
  for (int level = 1; level <= 2; ++level) {
    SCOPED_TRACE(level);
    int firstTries = 0, firstWins = 0;
    std::vector<double> seconds;
    for (const BalanceBattle& b : run.battles) {
      if (b.step != level) continue;
      ASSERT_TRUE(b.error.empty()) << b.error;
      EXPECT_FALSE(b.timedOut) << "run " << b.index << " try " << b.attempt << " stopped after 8 minutes";
      seconds.push_back(b.seconds);
      if (b.attempt == 1) ++firstTries, firstWins += b.won;
    }
    EXPECT_EQ(firstTries, o.battles);
    EXPECT_GE(firstWins, o.battles - 1) << "won on the first try in " << firstWins << " of " << firstTries;
    ASSERT_FALSE(seconds.empty());
    std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
    const double median = seconds[seconds.size() / 2];
    EXPECT_GE(median, 20) << "the battle is over before the lesson sinks in";
    EXPECT_LE(median, 90) << "the battle drags";
  }
}

}  // namespace
}  // namespace tf

// The profile's typed keys: integer sums held at the 32-bit limits, a key read as the other
// kind reading 0 or "", the key families' names, and the one story level reader.
#include <gtest/gtest.h>

#include <limits>

#include "platform/base/Errors.h"
#include "platform/store/ProfileStore.h"
#include "profile/Currency.h"
#include "profile/Keys.h"

namespace tf {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(ProfileKeys, AddingHoldsAtTheLimitsAndReturnsWhatIsStored) {
  struct Case {
    int stored;
    int added;
    int expected;
  };
  // Past a limit the sum stays at it: kMax - 5 plus 10 gives kMax. Opposite extremes need no
  // holding, since kMax + kMin is exactly -1.
  const Case cases[] = {
      {2000, 500, 2500},  {kMax - 5, 10, kMax}, {kMax, kMax, kMax}, {kMin + 1, -5, kMin},
      {kMin, kMin, kMin}, {kMax, kMin, -1},     {-2, 1, -1},        {0, 0, 0},
  };
  for (const Case& c : cases) {
    auto store = ProfileStore::InMemory();
    keys::gold.Set(*store, c.stored);
    // The returned sum and the stored one are checked separately, because callers may use either.
    EXPECT_EQ(keys::gold.Add(*store, c.added), c.expected) << c.stored << " + " << c.added;
    EXPECT_EQ(store->GetInt("gold"), c.expected) << c.stored << " + " << c.added;
  }
}

TEST(ProfileKeys, AKeyHeldAsTheOtherKindReadsAsNeverWritten) {
  auto store = ProfileStore::InMemory();
  // The raw store calls plant the wrong kind on purpose: gold is an integer key and StoryLevel a
  // string key.
  store->SetString("gold", "777");
  store->SetInt("StoryLevel", 4);
  EXPECT_EQ(keys::gold.Get(*store), 0);
  EXPECT_EQ(keys::StoryLevel.Get(*store), "");
  EXPECT_EQ(keys::wins.Get(*store), 0) << "never written";
  EXPECT_EQ(keys::MultiplayerMode.Get(*store), "") << "never written";
  // Adding to an integer key that holds a string starts from 0 and makes it an integer.
  EXPECT_EQ(keys::gold.Add(*store, 5), 5);
  EXPECT_EQ(store->GetInt("gold"), 5);
}

// A family key is a prefix plus an id: "f" and "12" give "f12", "s" and 3 give "s3". Item records
// have no prefix, so 7 and "7" reach the same entry.
TEST(ProfileKeys, FamiliesAreNamedByTheirData) {
  auto store = ProfileStore::InMemory();
  keys::FireUpgrades("12").Add(*store, 2);
  keys::SkinOwned(3).Set(*store, 1);
  keys::ItemRecord(7).Set(*store, "4;0;1;0;0;0;0;0;0");
  EXPECT_EQ(store->GetInt("f12"), 2);
  EXPECT_EQ(store->GetInt("s3"), 1);
  EXPECT_EQ(store->GetString("7"), "4;0;1;0;0;0;0;0;0");
  EXPECT_EQ(keys::ItemRecord("7").Get(*store), "4;0;1;0;0;0;0;0;0");
}

TEST(ProfileKeys, TheStoryLevelReadsAsANumberOrStopsNamingTheKey) {
  struct Case {
    const char* stored;
    // Since 0 marks failure in this table, a stored "0" can't be listed as a level that reads.
    int level;  // 0: the read stops
  };
  // The whole text must be a number that fits an int. "3a" fails on its tail, " 3" on its leading
  // space, and 2147483648 is one above the maximum.
  const Case cases[] = {{"1", 1}, {"23", 23}, {"-4", -4}, {"2147483647", kMax},
                        {"", 0},  {"3a", 0},  {" 3", 0},  {"2147483648", 0}};
  for (const Case& c : cases) {
    auto store = ProfileStore::InMemory();
    keys::StoryLevel.Set(*store, c.stored);
    if (c.level != 0) {
      EXPECT_EQ(keys::StoryLevelNumber(*store), c.level) << c.stored;
      continue;
    }
    try {
      keys::StoryLevelNumber(*store);
      // Reached only when nothing was thrown. An exception of another type isn't caught here and
      // fails the test by itself.
      ADD_FAILURE() << "\"" << c.stored << "\" read as a story level";
    } catch (const OperationStopped& e) {
      EXPECT_NE(std::string(e.what()).find("StoryLevel"), std::string::npos) << e.what();
    }
  }
}

TEST(ProfileKeys, GoldAndGemsAreAddedAndSpentTogetherLeavingAZeroAmountUnwritten) {
  auto store = ProfileStore::InMemory();
  keys::gold.Set(*store, 100);
  currency::AddGoldGem(*store, -30, 0);
  EXPECT_EQ(keys::gold.Get(*store), 70);
  // Find tells an absent key from a stored 0, which Get can't, as both read 0.
  EXPECT_EQ(store->Find("gem"), nullptr) << "a zero amount writes nothing";
  // 70 + kMax is over the limit, so gold stops at kMax.
  currency::AddGoldGem(*store, kMax, 4);
  EXPECT_EQ(keys::gold.Get(*store), kMax);
  EXPECT_EQ(keys::gem.Get(*store), 4);
}

// A purchase pays every part of its price or none: each stock is read when it pays.
TEST(ProfileKeys, APurchasePaysEveryPartOfItsPriceOrNothing) {
  struct Case {
    int gold, gem;        // held
    int goldAsk, gemAsk;  // the price
    bool paid;
  };
  // Holding exactly the price is enough, and one short in either stock refuses both. With -5 gold
  // and a gold price of 0 the purchase still goes through: a zero part isn't held against a
  // negative balance, and gold stays -5.
  for (const Case& c :
       {Case{1500, 30, 1500, 30, true}, Case{0, 0, 0, 0, true}, Case{1499, 30, 1500, 30, false},
        Case{1500, 29, 1500, 30, false}, Case{-5, 30, 0, 30, true}, Case{kMax, kMax, kMax, kMax, true}}) {
    SCOPED_TRACE(testing::Message() << c.gold << " " << c.gem << " for " << c.goldAsk << " " << c.gemAsk);
    auto store = ProfileStore::InMemory();
    keys::gold.Set(*store, c.gold);
    keys::gem.Set(*store, c.gem);
    EXPECT_EQ(currency::PayGoldGem(*store, c.goldAsk, c.gemAsk), c.paid);
    EXPECT_EQ(keys::gold.Get(*store), c.paid ? c.gold - c.goldAsk : c.gold);
    EXPECT_EQ(keys::gem.Get(*store), c.paid ? c.gem - c.gemAsk : c.gem);
  }
  auto store = ProfileStore::InMemory();
  keys::starRune.Set(*store, 6);
  keys::gold.Set(*store, 5999);
  // The runes come first and are affordable, so paying part by part would take them before finding
  // 5999 short of 6000. Every part has to be checked before any is taken.
  EXPECT_FALSE(currency::Pay(*store, {{keys::starRune.Name(), 6}, {keys::gold.Name(), 6000}}));
  EXPECT_EQ(keys::starRune.Get(*store), 6) << "the runes stay when the gold falls short";
  // This throws rather than returning false. Subtracting a price of -1 would raise gold from 5999
  // to 6000, so the check below confirms the balance didn't move.
  EXPECT_THROW((void)currency::PayGoldGem(*store, -1, 0), OperationStopped) << "a price below zero is a fault";
  EXPECT_EQ(keys::gold.Get(*store), 5999);
}

}  // namespace
}  // namespace tf

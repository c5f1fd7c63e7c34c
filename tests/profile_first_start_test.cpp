// A fresh profile's first values, and that a second start writes none of them again.
#include <gtest/gtest.h>

#include "platform/services/Random.h"
#include "platform/store/ProfileStore.h"
#include "profile/FirstStart.h"

namespace tf {
namespace {

// Each expected value is read back by its literal key, so a renamed key fails here as well as a
// changed value.
TEST(ProfileFirstStart, AnEmptyStoreGetsExactlyTheFirstStartValues) {
  auto store = ProfileStore::InMemory();
  Random random(5);
  ASSERT_TRUE(WriteFirstStartValues(*store, random));
  struct IntKey {
    const char* key;
    int value;
  };
  for (auto k : {IntKey{"noads", 1}, IntKey{"DoWeapRew", -2}, IntKey{"gold", 2000}, IntKey{"gem", 15},
                 IntKey{"charLevel", 1}, IntKey{"s0", 1}, IntKey{"lastItem", 1}, IntKey{"firstStart", 1},
                 IntKey{"rank", 99}, IntKey{"SurvDeath", 0}, IntKey{"curSkin", 0}})
    EXPECT_EQ(store->GetInt(k.key), k.value) << k.key;
  EXPECT_EQ(store->GetString("MultiplayerMode"), "multiplayer1v1");
  EXPECT_EQ(store->GetString("1"), "1;0;0;0;0;0;0;0;0");
  EXPECT_EQ(store->GetString("items"), "1");
  EXPECT_EQ(store->GetString("weapon"), "1");
  EXPECT_EQ(store->GetString("StoryLevel"), "1");
  const std::string& name = store->GetString("Name");
  ASSERT_EQ(name.rfind("Player ", 0), 0u) << name;
  // "Player " is seven characters long, so the rest is the number. The fatal assertion above keeps
  // substr from running on a shorter name.
  int n = std::stoi(name.substr(7));
  EXPECT_GE(n, 3111);
  EXPECT_LE(n, 9877);
  // The nine non-zero integers and six strings checked above make 15 entries. SurvDeath and
  // curSkin therefore have none and read 0 by default.
  EXPECT_EQ(store->Entries().size(), 15u) << "nothing else is written";

  // Gold moves off 2000, so a second write would show.
  store->SetInt("gold", 5);
  EXPECT_FALSE(WriteFirstStartValues(*store, random)) << "a second start writes nothing";
  EXPECT_EQ(store->GetInt("gold"), 5);
  EXPECT_EQ(store->GetString("Name"), name);
}

}  // namespace
}  // namespace tf

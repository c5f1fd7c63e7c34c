#include "profile/FirstStart.h"

#include <string>

#include "platform/services/Random.h"
#include "platform/store/ProfileStore.h"
#include "profile/Keys.h"
#include "profile/WeaponItems.h"

namespace tf {

namespace {
constexpr int kNameNumberLow = 3111, kNameNumberEnd = 9878;  // "Player 3111" to "Player 9877"
}  // namespace

bool WriteFirstStartValues(ProfileStore& store, Random& random) {
  return WriteFirstStartValues(store, random, [&] { items::AddNewItem(store, kFirstWeaponTemplate); });
}

bool WriteFirstStartValues(ProfileStore& store, Random& random, const std::function<void()>& addFirstItem) {
  if (keys::firstStart.Get(store) != 0) return false;
  keys::noads.Set(store, 1);
  keys::DoWeapRew.Set(store, -2);
  keys::MultiplayerMode.Set(store, "multiplayer1v1");
  keys::Name.Set(store, "Player " + std::to_string(random.rand(kNameNumberLow, kNameNumberEnd)));
  keys::gold.Set(store, 2000);
  keys::gem.Set(store, 15);
  keys::charLevel.Set(store, 1);
  keys::SkinOwned(0).Set(store, 1);
  addFirstItem();
  keys::StoryLevel.Set(store, "1");
  keys::firstStart.Set(store, 1);
  keys::rank.Set(store, 99);
  return true;
}

}  // namespace tf

#include "profile/FirstStart.h"

#include <string>

#include "platform/store/ProfileStore.h"
#include "platform/services/Random.h"
#include "profile/WeaponItems.h"

namespace tf {

namespace {
constexpr int kFirstWeaponTemplate = 1;
constexpr int kNameNumberLow = 3111, kNameNumberEnd = 9878;  // "Player 3111" to "Player 9877"
}  // namespace

bool WriteFirstStartValues(ProfileStore& store, Random& random) {
  if (store.GetInt("firstStart") != 0) return false;
  store.SetInt("noads", 1);
  store.SetInt("DoWeapRew", -2);
  store.SetString("MultiplayerMode", "multiplayer1v1");
  store.SetString("Name", "Player " + std::to_string(random.rand(kNameNumberLow, kNameNumberEnd)));
  store.SetInt("gold", 2000);
  store.SetInt("gem", 15);
  store.SetInt("charLevel", 1);
  store.SetInt("s0", 1);
  items::Added first = items::AddRecord(store, items::NewRecord(kFirstWeaponTemplate));
  if (store.GetString(items::kWeaponKey).empty())
    store.SetString(items::kWeaponKey, std::to_string(first.number));
  store.SetString("StoryLevel", "1");
  store.SetInt("firstStart", 1);
  store.SetInt("rank", 99);
  return true;
}

}  // namespace tf

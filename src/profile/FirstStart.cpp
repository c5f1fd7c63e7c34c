/*
 * Gives a fresh profile its starting values and remembers what it still owes the player.
 * `firstStart` guards the whole table, so it is written once. When a battle comes before the menu,
 * `firstMenuDue` and `firstBattleDue` are set to 1 as well, and the Due functions answer from
 * these flags or from a `firstStart` of 0.
 */
#include "profile/FirstStart.h"

#include <string>

#include "platform/services/Random.h"
#include "platform/store/ProfileStore.h"
#include "profile/Keys.h"
#include "profile/WeaponItems.h"

namespace tf {

namespace {
constexpr int kNameNumberLow = 3111, kNameNumberEnd = 9878;  // "Player 3111" to "Player 9877"
constexpr int kNewPlayerWeaponOfferCount = -2;
}  // namespace

bool WriteFirstStartValues(ProfileStore& store, Random& random) {
  return WriteFirstStartValues(store, random, [&] { items::AddNewItem(store, kFirstWeaponTemplate); });
}

bool WriteFirstStartValues(ProfileStore& store, Random& random, const std::function<void()>& addFirstItem) {
  if (keys::firstStart.Get(store) != 0) return false;
  keys::noads.Set(store, 1);
  keys::DoWeapRew.Set(store, kNewPlayerWeaponOfferCount);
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

bool WriteFirstStartValuesBeforeMenu(ProfileStore& store, Random& random) {
  if (!WriteFirstStartValues(store, random)) return false;
  // Set only by the call that wrote the table, so a later call cannot make a finished menu visit
  // or battle due again.
  keys::firstMenuDue.Set(store, 1);
  keys::firstBattleDue.Set(store, 1);
  return true;
}

bool MenuFirstStartDue(const ProfileStore& store) {
  return keys::firstStart.Get(store) == 0 || keys::firstMenuDue.Get(store) == 1;
}

void WriteMenuFirstStart(ProfileStore& store, Random& random, const std::function<void()>& addFirstItem) {
  // On a fresh profile this writes the whole table and leaves both due flags unset, so afterwards
  // neither the menu's first start nor the introductory battle is due.
  if (WriteFirstStartValues(store, random, addFirstItem)) return;
  keys::DoWeapRew.Set(store, kNewPlayerWeaponOfferCount);
  keys::firstMenuDue.Set(store, 0);
}

bool FirstBattleDue(const ProfileStore& store) {
  return keys::firstStart.Get(store) == 0 || keys::firstBattleDue.Get(store) == 1;
}

void FirstBattlePlayed(ProfileStore& store) {
  // While `firstStart` is 0 this changes nothing, and the battle stays due.
  if (keys::firstBattleDue.Get(store) != 0) keys::firstBattleDue.Set(store, 0);
}

}  // namespace tf

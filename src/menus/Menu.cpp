#include "menus/Menu.h"

#include "ui/TextLabel.h"
#include "platform/store/ProfileStore.h"
#include "platform/base/Saturate.h"
#include "platform/scene/World.h"
#include "profile/Currency.h"
#include "profile/Keys.h"
#include "profile/WeaponItems.h"

namespace tf {

namespace {
// Where the new-items marker shows on the menu.
constexpr Vec3 kNewItemsMarkerPosition{2.71f, 2.16f, 0};
constexpr float kSelectionFrameLift = 9999;
constexpr Vec3 kEquipButtonParked{-10000, -3, 0};
}  // namespace

void Menu::Start() {
  ProfileStore& p = GetWorld().profile();
  items = keys::items.Get(p);
  lastItem = keys::lastItem.Get(p);
  weapon = keys::weapon.Get(p);
}

// Chests append items straight to the store, also while the menu is loaded, so the cache is
// read again from the store before each operation: an entry appended meanwhile is kept and
// its number is not given out twice.
void Menu::RefreshCache() {
  ProfileStore& p = GetWorld().profile();
  items = keys::items.Get(p);
  lastItem = keys::lastItem.Get(p);
}

void Menu::AddWeaponItem(int numItem) {
  World& w = GetWorld();
  w.Require("redMarkerItems")->SetLocalPosition(kNewItemsMarkerPosition);
  RefreshCache();
  const bool equips = keys::weapon.Get(w.profile()).empty();
  items::Added added = items::AddNewItem(w.profile(), numItem);
  itemOne = added.record;
  lastItem = added.number;
  items = added.list;
  if (equips) weapon = keys::weapon.Get(w.profile());
  UpdateItemsView();
}

void Menu::CreateWeaponItem(const std::string& hash) {
  RefreshCache();
  items::Added added = items::CreateItem(GetWorld().profile(), hash);
  itemOne = added.record;
  lastItem = added.number;
  items = added.list;
  UpdateItemsView();
}

void Menu::DeleteWeaponItem(const std::string& str) {
  World& w = GetWorld();
  w.SendMessage(w.Require("itemsCharacteristics"), "SetSelected", std::string());
  pickItem->SetPosition(pickItem->Position() + Vec3{0, kSelectionFrameLift, 0});
  RefreshCache();
  items = items::RemoveFromStoreList(w.profile(), str);
  if (ObjectRef cell = w.Find(str)) w.Destroy(cell);
  w.Require("b_equip")->SetPosition(kEquipButtonParked);
}

void Menu::SetGoldGem(int gold, int gem) {
  currency::AddGoldGem(GetWorld().profile(), gold, gem);
  ShowGoldGem();
}

void Menu::ShowGoldGem() {
  World& w = GetWorld();
  const ProfileStore& p = w.profile();
  SetLabelText(*w.Require("t_gold"), std::to_string(keys::gold.Get(p)));
  SetLabelText(*w.Require("t_gem"), std::to_string(keys::gem.Get(p)));
}

void Menu::UpdateItemsView() {
  // The inventory grid is built by the inventory screen; without one there is nothing to show.
}

}  // namespace tf

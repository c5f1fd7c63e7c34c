#include "menus/Menu.h"

#include "ui/TextLabel.h"
#include "platform/store/ProfileStore.h"
#include "platform/base/Saturate.h"
#include "platform/scene/World.h"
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
  items = p.GetString(items::kItemsKey);
  lastItem = p.GetInt(items::kLastItemKey);
  weapon = p.GetString(items::kWeaponKey);
}

// Chests append items straight to the store, also while the menu is loaded, so the cache is
// read again from the store before each operation: an entry appended meanwhile is kept and
// its number is not given out twice.
void Menu::RefreshCache() {
  ProfileStore& p = GetWorld().profile();
  items = p.GetString(items::kItemsKey);
  lastItem = p.GetInt(items::kLastItemKey);
}

void Menu::AddWeaponItem(int numItem) {
  World& w = GetWorld();
  w.Require("redMarkerItems")->SetLocalPosition(kNewItemsMarkerPosition);
  RefreshCache();
  itemOne = items::NewRecord(numItem);
  items::Added added = items::AddRecord(w.profile(), itemOne);
  lastItem = added.number;
  items = added.list;
  if (w.profile().GetString(items::kWeaponKey).empty()) {
    weapon = std::to_string(lastItem);
    w.profile().SetString(items::kWeaponKey, weapon);
  }
  UpdateItemsView();
}

void Menu::CreateWeaponItem(const std::string& hash) {
  RefreshCache();
  itemOne = items::JoinRecord(items::SplitRecord(hash));
  items::Added added = items::AddRecord(GetWorld().profile(), itemOne);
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
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  if (gold != 0) AddToStored(p, "gold", gold);
  if (gem != 0) AddToStored(p, "gem", gem);
  SetLabelText(*w.Require("t_gold"), std::to_string(p.GetInt("gold")));
  SetLabelText(*w.Require("t_gem"), std::to_string(p.GetInt("gem")));
}

void Menu::ShowGoldGem() { SetGoldGem(0, 0); }

void Menu::UpdateItemsView() {
  // The inventory grid is built by the inventory screen; without one there is nothing to show.
}

}  // namespace tf

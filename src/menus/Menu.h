// The main menu's controller on "Menu". This part holds the menu's item cache and its item
// and currency operations, which other screens call on "Menu"; the menu's taps, screens and
// first start come with the menu scene.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace tf {

class Menu : public Component {
 public:
  std::string sceneNameLoad;  // the scene "b_play" loads
  std::string items;          // cached "items"
  std::string itemOne;        // the record built by the last add or create
  int lastItem = 0;           // cached "lastItem"
  std::string selectedItem;   // item number of the selected inventory cell, "" for none
  std::string weapon;         // cached "weapon"
  ObjectRef itemTemplate;     // inventory cell
  ObjectRef upgradeWeaponPanel;
  ObjectRef pickItem;         // the inventory's selection frame
  ObjectRef bg_buttonMain;
  ObjectRef weapSelect;
  int storeModeNum = 0;
  float instaRew = 0;
  std::string RateUsPackageName;
  TF_COMPONENT(Menu, sceneNameLoad, items, itemOne, lastItem, selectedItem, weapon, itemTemplate, upgradeWeaponPanel,
               pickItem, bg_buttonMain, weapSelect, storeModeNum, instaRew, RateUsPackageName)
  static void Messages(auto& type) {
    type.Message("AddWeaponItem", &Menu::AddWeaponItem)
        .Message("CreateWeaponItem", &Menu::CreateWeaponItem)
        .Message("DeleteWeaponItem", &Menu::DeleteWeaponItem)
        .Message("UpdateItemsView", &Menu::UpdateItemsView)
        .Message("ShowGoldGem", &Menu::ShowGoldGem);
  }

  // A new item of template `numItem` with every other field "0"; equips it when nothing is.
  void AddWeaponItem(int numItem);
  // A new item whose record is the whole nine-field `hash`; never equips.
  void CreateWeaponItem(const std::string& hash);
  // Takes item number `str` out of the inventory; its record stays in the profile.
  void DeleteWeaponItem(const std::string& str);
  // Adds the amounts (negative to spend) and shows the totals on "t_gold" and "t_gem".
  void SetGoldGem(int gold, int gem);
  // Shows the stored totals on "t_gold" and "t_gem" (after a grant made elsewhere).
  void ShowGoldGem();
  // Rebuilds the inventory grid.
  void UpdateItemsView();

  void Start() override;

 private:
  void RefreshCache();
};

}  // namespace tf

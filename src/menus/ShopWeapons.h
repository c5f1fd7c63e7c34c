// The weapon shop: four weapons for gems, drawn anew on the first menu visit of each day of
// the month (`ShopMainMenu`) and kept in the profile so they stay the same all that day. Each
// slot (`itemShopWeapon`) shows its weapon, its price and its tier, and sells it; the slot's
// "b_buyWeap" control is the menu's, which calls BuyItem on the slot.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class ShopMainMenu : public Component {
 public:
  static constexpr std::string_view kNeeds[] = {objects::WeaponCollector};
  TF_COMPONENT(ShopMainMenu)

  // Runs before the slots' first frame, so a new draw shows on the same visit.
  void Awake() override;

  // Slot 1 offers templates 0 to 14, slot 2 from 5 on, slots 3 and 4 from 15 on.
  static constexpr int kSlot1End = 15, kSlot2From = 5, kRareFrom = 15;
  // Whether a slot's draw can land on template `index` of a catalogue of `count` weapons.
  static constexpr bool Offers(int index, int count) {
    return index >= 0 && index < count && (index < kSlot1End || index >= kSlot2From || index >= kRareFrom);
  }
};

class itemShopWeapon : public Component {
 public:
  std::string prefsName;  // "weaponShop1" to "weaponShop4"
  ObjectRef textPrice;    // the price label
  int price = 0;          // gems
  int weapNum = 0;        // the offered template index
  ObjectRef sdwWeapon;    // the child "bgWeapon", tinted by tier
  static constexpr std::string_view kNeeds[] = {objects::WeaponCollector, objects::Menu, objects::ShopMenu};
  TF_COMPONENT(itemShopWeapon, prefsName, textPrice, price, weapNum, sdwWeapon)
  static void Messages(auto& type) { type.Message("BuyItem", &itemShopWeapon::BuyItem); }

  void Start() override;
  // Pays the price and adds a new item of the weapon; without the gems, shows the shop's
  // resources page instead.
  void BuyItem();
};

}  // namespace tf

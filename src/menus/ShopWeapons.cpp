/*
 * Draws the day's four weapon numbers into the profile and turns each into a shop slot that can be
 * bought. ShopMainMenu::Awake writes the numbers; a slot's Start then reads its own by prefsName,
 * so the draw has to come first. Start leaves the price and the weapon number in the slot's
 * fields, and BuyItem works from those without asking the catalogue again.
 */
#include "menus/ShopWeapons.h"

#include <fmt/format.h>

#include "economy/ShopGoods.h"
#include "menus/Menu.h"
#include "platform/base/Errors.h"
#include "platform/draw/Render.h"
#include "platform/scene/World.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponItems.h"
#include "ui/TextLabel.h"
#include "ui/Toast.h"

namespace tf {

namespace {
// The tiers of the background, each overwriting the one before (as the inventory's cells).
struct Tier {
  int from;
  Color color;
};
constexpr Tier kTiers[] = {{15, {0, 0.5f, 1, 0.3f}}, {21, {1, 0, 1, 0.3f}}, {25, {1, 0, 0, 0.3f}}};
}  // namespace

void ShopMainMenu::Awake() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  const int day = w.clock().DayOfMonth();
  if (day != keys::weaponChange.Get(p)) {
    keys::weaponShop1.Set(p, w.rand(0, kSlot1End));
    const int count = static_cast<int>(w.Require<WeaponCollector>(objects::WeaponCollector).Weapons.size());
    // The upper bound of rand is not drawn, so the catalogue's size makes its last template the
    // highest result.
    keys::weaponShop2.Set(p, w.rand(kSlot2From, count));
    keys::weaponShop3.Set(p, w.rand(kRareFrom, count));
    keys::weaponShop4.Set(p, w.rand(kRareFrom, count));
  }
  keys::weaponChange.Set(p, day);
}

void itemShopWeapon::Start() {
  World& w = GetWorld();
  const ProfileStore& p = w.profile();
  sdwWeapon = Object().FindChild("bgWeapon");
  weapNum = p.GetInt(prefsName);
  const WeaponCollector& cat = w.Require<WeaponCollector>(objects::WeaponCollector);
  ObjectRef weapon = cat.TemplateAt(weapNum);
  auto* own = Object().GetComponent<SpriteRenderer>();
  for (ObjectRef child : weapon->Children())
    if (child && child->Name() == "weap2" && own)
      if (auto* picture = child->GetComponent<SpriteRenderer>()) own->sprite = picture->sprite;
  // Prices are a list apart from the templates and may be shorter, so the index is checked before
  // the read below.
  if (weapNum < 0 || weapNum >= static_cast<int>(cat.weaponPrice.size()))
    Stop(fmt::format("{} has no price for weapon {}", cat.Object().Path(), weapNum));
  price = cat.weaponPrice[weapNum];
  if (textPrice) SetLabelText(*textPrice, std::to_string(price));
  if (!sdwWeapon) return;
  // Weapon 22 passes the limits 15 and 21 and ends with the second colour; below 15 the background
  // keeps the colour it had.
  if (auto* bg = sdwWeapon->GetComponent<SpriteRenderer>())
    for (const Tier& t : kTiers)
      if (weapNum >= t.from) bg->color = t.color;
}

void itemShopWeapon::BuyItem() {
  World& w = GetWorld();
  if (keys::gem.Get(w.profile()) >= price) {
    Menu& menu = w.Require<Menu>(objects::Menu);
    items::RequireItemNumberLeft(w.profile());  // no gems go for an item that cannot be written
    menu.SetGoldGem(0, -price);
    menu.AddWeaponItem(weapNum);
    ShowToast(w, Said{"Weapon bought: it waits in ITEMS", "Оружие куплено: оно в ПРЕДМЕТАХ"} +
                     CostSaid({{keys::gem.Name(), price}}));
    w.Destroy(Object().Ref());
  } else {
    // Called for its check alone, as the result is dropped.
    w.Require(objects::ShopMenu);
    OpenShopResourcesPage(w);
    ShowToast(w, kShortOfGems);
  }
}

}  // namespace tf

#include "economy/weaponUpgradePanel.h"

#include "platform/base/Errors.h"
#include "platform/controls/Tap.h"
#include "platform/draw/Render.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "profile/Currency.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "profile/WeaponItems.h"
#include "ui/TextLabel.h"
#include "ui/Toast.h"

namespace tf {

namespace {
constexpr Color kShort{1, 0.25f, 0.25f, 1}, kEnough{0.3f, 0.9f, 0.35f, 1}, kWhite{1, 1, 1, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1}, kGreen{0.3f, 0.9f, 0.35f, 1}, kScrollOn{1, 0, 0.73f, 1};
constexpr int kRuneLabels = 5;  // fire to water; the scroll row has its own label rule

void Colour(GameObject& o, Color c) {
  if (auto* sprite = o.GetComponent<SpriteRenderer>()) sprite->color = c;
}
}  // namespace

int weaponUpgradePanel::RuneCost(int level) { return level < 2 ? 2 : 2 * level; }

void weaponUpgradePanel::Start() {
  World& w = GetWorld();
  runeSelectBg = w.Require(objects::runeSelectBg);
  upgradeButtonPanel = w.Require(objects::upgradeButtonPanel);
  CheckUpdateButton();
}

void weaponUpgradePanel::SetUpgradePanel(const std::string& ss) {
  World& w = GetWorld();
  // The item's cell among the grid's own children: the skins page names its tiles by number too.
  ObjectRef cell;
  for (ObjectRef c : w.Require(objects::itemsView)->Children())
    if (c && !cell && c->Name() == ss && !c->BeingRemoved()) cell = c;
  if (!cell) Stop("\"itemsView\" has no cell \"" + ss + "\"");
  auto* from = cell->GetComponent<SpriteRenderer>();
  auto* to = w.Require(objects::weaponIconUpgrade)->GetComponent<SpriteRenderer>();
  if (from && to) to->sprite = from->sprite;
  itemName = ss;
  const items::Record r = items::ParseRecord(keys::ItemRecord(ss).Get(w.profile()), ss);
  runeReq = RuneCost(r.level);
  // The panel's own level line (beside the picture).
  if (ObjectRef level = w.Find(objects::t_upgradeLevel)) SetLabelText(*level, std::to_string(r.level));
  SetRunesCount();
}

void weaponUpgradePanel::SetRunesCount() {
  World& w = GetWorld();
  const ProfileStore& p = w.profile();
  for (int i = 0; i < kRuneLabels; ++i) {
    const int stock = keys::IntKey(kRunes[i].key).Get(p);
    GameObject& label = *w.Require(std::string("t_") + kRunes[i].key);
    SetLabelText(label, std::to_string(stock) + "/" + std::to_string(runeReq));
    SetLabelColor(label, stock < runeReq ? kShort : kEnough);
  }
  const int scrolls = keys::scrollUpgrade.Get(p);
  GameObject& scrollLabel = *w.Require(objects::t_scrollUpgrade);
  SetLabelText(scrollLabel, std::to_string(scrolls) + "/1");
  SetLabelColor(scrollLabel, scrolls < 1 ? kShort : kEnough);
  SetLabelText(*w.Require(objects::t_runeCost), std::to_string(kGoldPerRune * runeReq));
}

void weaponUpgradePanel::CheckUpdateButton() {
  World& w = GetWorld();
  const ProfileStore& p = w.profile();
  GameObject& upgrade = *w.Require(objects::bb_upgrade);
  GameObject& scroll = *w.Require(objects::bb_upgradeScroll);
  upgrade.SetTag("Untagged");
  scroll.SetTag("Untagged");
  const bool runesEnough = !curRunePrefName.empty() && keys::IntKey(curRunePrefName).Get(p) >= runeReq;
  const bool goldEnough = keys::gold.Get(p) >= kGoldPerRune * runeReq;
  GameObject& cost = *w.Require(objects::t_runeCost);
  // Called every frame: the control and the gold cost follow the stocks both ways.
  Colour(upgrade, runesEnough && goldEnough ? kGreen : kGrey);
  if (runesEnough && goldEnough) upgrade.SetTag("Button");
  SetLabelColor(cost, goldEnough ? kWhite : kShort);
  GameObject& icon = *w.Require(objects::bb_upgradeScrollIco);
  if (keys::scrollUpgrade.Get(p) >= 1) {
    Colour(icon, kScrollOn);
    scroll.SetTag("Button");
  } else {
    Colour(icon, kGrey);
  }
}

void weaponUpgradePanel::AddStatsToItem(std::string_view fullItem) {
  keys::ItemRecord(itemName).Set(GetWorld().profile(), UpgradedRecord(fullItem));
}

std::string weaponUpgradePanel::UpgradedRecord(std::string_view fullItem) const {
  const std::string stored = keys::ItemRecord(itemName).Get(GetWorld().profile());
  // Both must be whole records; a broken one stops here and nothing is written.
  items::ParseRecord(stored, itemName);
  items::ParseRecord(fullItem, "the upgrade's increments");
  const std::vector<std::string> item = items::SplitRecord(stored), add = items::SplitRecord(fullItem);
  std::vector<std::string> out(item.size());
  for (size_t i = 0; i < item.size(); ++i) {
    if (i < 2)
      out[i] = item[i];
    else if (i == 2)
      out[i] = std::to_string(ParseInt(item[i]) + ParseInt(add[i]));
    else
      out[i] = FormatReal(static_cast<float>(ParseInt(item[i])) + static_cast<float>(ParseInt(add[i])));
  }
  return items::JoinRecord(out);
}

void weaponUpgradePanel::Refresh() {
  World& w = GetWorld();
  SetUpgradePanel(itemName);
  SetRunesCount();
  if (ObjectRef details = w.Find(objects::itemsCharacteristics)) w.SendMessage(details, "SetSelected", itemName);
  CheckUpdateButton();
}

void weaponUpgradePanel::Update() {
  World& w = GetWorld();
  // Stocks change from many places; the controls are never left on for an upgrade the player
  // can no longer pay.
  CheckUpdateButton();
  Collider2D* hit = PressedCollider(w);
  if (!hit) return;
  GameObject& o = hit->Object();
  ProfileStore& p = w.profile();
  auto play = [&] {
    if (ObjectRef s = w.Find(objects::s_upgradeWeapon))
      if (auto* source = s->GetComponent<AudioSource>()) source->Play();
  };
  if (o.Tag() == "Rune") {
    if (o.Name() == "b_close") {
      w.Destroy(Object().Ref());
      return;
    }
    runeSelectBg->SetPosition(o.Position());
    upgradeButtonPanel->SetLocalPosition({0, 0, 0});
    for (const Rune& r : kRunes)
      if (o.Name() == r.control) {
        curRunePrefName = r.key;
        itemHash = r.hash;
      }
    CheckUpdateButton();
    return;
  }
  if (o.Tag() != "Button") return;
  if (o.Name() == "bb_upgrade") {
    // The runes and the gold are counted when they are paid, and neither is taken without the
    // other; the new record is worked out first, so a record that cannot be read costs nothing.
    const std::string upgraded = UpgradedRecord(itemHash);
    const std::initializer_list<currency::Cost> price{{curRunePrefName, runeReq},
                                                      {keys::gold.Name(), kGoldPerRune * runeReq}};
    if (!currency::Pay(p, price)) {
      CheckUpdateButton();
      return;
    }
    play();
    // The panel shows the new totals on the menu; the payment is the profile's.
    if (ObjectRef menu = w.Find(objects::Menu)) w.SendMessage(menu, "ShowGoldGem");
    keys::ItemRecord(itemName).Set(p, upgraded);
    if (curRunePrefName == keys::fireRune.Name()) keys::FireUpgrades(itemName).Add(p, 1);
    const std::string level = std::to_string(items::ParseRecord(upgraded, itemName).level);
    ShowToast(w, Said{"Weapon upgraded to level " + level, "Оружие улучшено до уровня " + level} + CostSaid(price));
    Refresh();
  }
  if (o.Name() == "bb_upgradeScroll") {
    const std::string upgraded = UpgradedRecord(kScrollOnly);
    if (!currency::Pay(p, {{keys::scrollUpgrade.Name(), 1}})) {
      CheckUpdateButton();
      return;
    }
    play();
    keys::ItemRecord(itemName).Set(p, upgraded);
    ShowToast(w, Said{"Scroll used: more damage and crit", "Свиток использован: больше урона и крита"} +
                     CostSaid({{keys::scrollUpgrade.Name(), 1}}));
    Refresh();
  }
}

}  // namespace tf

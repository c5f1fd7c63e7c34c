// The weapon upgrade panel, made by the inventory's "b_upgrade" for one item: the player picks a
// rune (fire, star, lightning, sun, water) or the scroll and pays 2 x level runes (at least 2)
// and 1000 gold per rune for one level and the rune's fixed increments; the single-scroll control
// adds damage and crit for one scroll without a level. "b_close" removes the panel. The two
// controls follow the stocks every frame, and each payment is checked when it is made.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class weaponUpgradePanel : public Component {
 public:
  std::string itemName;          // the item being upgraded
  int runeReq = 0;               // runes the next upgrade costs
  ObjectRef runeSelectBg;        // the marker behind the chosen rune
  ObjectRef upgradeButtonPanel;  // the group with the upgrade control
  std::string curRunePrefName;   // the key paid: a rune key or "scrollUpgrade"
  std::string itemHash;          // the increment record of the chosen rune
  static constexpr std::string_view kNeeds[] = {
      objects::runeSelectBg,      objects::upgradeButtonPanel, objects::itemsView,
      objects::weaponIconUpgrade, objects::t_scrollUpgrade,    objects::t_runeCost,
      objects::bb_upgrade,        objects::bb_upgradeScroll,   objects::bb_upgradeScrollIco};
  TF_COMPONENT(weaponUpgradePanel, itemName, runeReq, runeSelectBg, upgradeButtonPanel, curRunePrefName, itemHash)
  static void Messages(auto& type) { type.Message("SetUpgradePanel", &weaponUpgradePanel::SetUpgradePanel); }

  void Start() override;
  void Update() override;

  void SetUpgradePanel(const std::string& ss);
  void SetRunesCount();
  void CheckUpdateButton();
  void AddStatsToItem(std::string_view fullItem);
  // The item's record with the increments of `fullItem` added; stops, writing nothing, when
  // either record cannot be read.
  std::string UpgradedRecord(std::string_view fullItem) const;

  // The runes (and gold / 1000) an upgrade of an item of `level` costs.
  static int RuneCost(int level);
  static constexpr int kGoldPerRune = 1000;
  // The single-scroll control's increments: damage +5, crit +1, no level.
  static constexpr std::string_view kScrollOnly = "0;0;0;5;1;0;0;0;0";

  struct Rune {
    const char* control;  // the rune control's name
    const char* key;      // the key paid
    const char* hash;     // the increment record
  };
  static constexpr Rune kRunes[] = {
      {"rune_fire", "fireRune", "0;0;1;0;0;0;0;0;0"},
      {"rune_star", "starRune", "0;0;1;0;2;0;0;0;0"},
      {"rune_lightning", "lightningRune", "0;0;1;0;0;15;0;0;0"},
      {"rune_sun", "sunRune", "0;0;1;0;0;0;2;0;0"},
      {"rune_water", "waterRune", "0;0;1;0;0;0;0;-5;1"},
      {"scroll_upgrade", "scrollUpgrade", "0;0;1;5;1;0;0;0;0"},
  };

 private:
  void Refresh();
};

}  // namespace tf

// The skins page: a tile per skin of the catalogue with its name and, until owned, its price
// in gold; a tap on a tile dresses the preview figure and shows the skin's hp bonus; an owned
// skin is put on with "b_useSkin", another bought with "b_buySkin" (and put on at once). The
// skin worn is "curSkin"; skin i is owned when "s" + i is 1.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class SkinCollector;

class SelectSkin : public Component {
 public:
  ObjectRef itemTemplate;  // the tile: a sprite, a collider tagged "Skin" and a skinOne
  ObjectRef skinCollector;
  ObjectRef pickSkin;  // the selection marker
  ObjectRef b_useSkin, b_buySkin;
  int skinGold = 0;  // price of the selected skin
  ObjectRef t_hpSkinBonus;
  std::string selectedSkin;
  static constexpr std::string_view kNeeds[] = {
      objects::SkinCollector, objects::b_useSkin, objects::b_buySkin,   objects::t_hpSkinBonus, objects::pickSkin,
      objects::headSkin,      objects::bodySkin,  objects::hand1Skin,   objects::hand2Skin,     objects::leg1Skin,
      objects::leg2Skin,      objects::s_click,   objects::t_priceSkin, objects::Menu};
  TF_COMPONENT(SelectSkin, itemTemplate, skinCollector, pickSkin, b_useSkin, b_buySkin, skinGold, t_hpSkinBonus,
               selectedSkin)

  void Start() override;
  void Update() override;
  // Lays the tiles out again from the catalogue and the profile.
  void UpdateItemsView();
  // Dresses the preview figure in skin `num`.
  void SetSkinView(int num);

  // Tile offsets from the page: rows of five, 1.5 apart; from the fifth row on, out of view.
  // Tiles stand wider apart than their rows so the longest skin name fits its tile's frame.
  static constexpr float kStepX = 1.6f, kStepY = 1.5f, kRowEnd = 7, kLowestRow = -5, kOutOfView = -999;

 private:
  SkinCollector& Catalogue();
  void SelectTile(GameObject& tile);
  // The buy control, while shown, follows the gold every frame: green and tagged "Button"
  // while the gold covers the selected skin's price, grey and untagged otherwise.
  void ShowBuyControl();
  void Buy();
  void Use();
};

// One tile of the skins page, set up by "SetParams" with its skin number.
class skinOne : public Component {
 public:
  ObjectRef skinNames;  // the name label
  ObjectRef skinCost;   // the price label
  static constexpr std::string_view kNeeds[] = {objects::SkinCollector, objects::currentSkin};
  TF_COMPONENT(skinOne, skinNames, skinCost)
  static void Messages(auto& type) { type.Message("SetParams", &skinOne::SetParams); }

  void SetParams(int num);
};

// Kept for scenes that carry it: its one operation does nothing.
class applySkinView : public Component {
 public:
  TF_COMPONENT(applySkinView)
  static void Messages(auto& type) { type.Message("ApplySkinView", &applySkinView::ApplySkinView); }
  void ApplySkinView(int) {}
};

}  // namespace tf

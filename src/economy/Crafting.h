// The crafting screen "200.Craft": recipes (craftItem) that turn the six crafting resources,
// gold and gems into a new weapon item with drawn characteristics or into one unit of a counted
// good (a rune, a scroll), and the screen (mainCraftSystem) with its taps, craft control and
// three pages of recipes.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class Random;

class craftItem : public Component {
 public:
  bool targetFirst = false;   // selected when the screen opens
  bool itsResource = false;   // produces one unit of the integer key `identificator`
  std::string identificator;  // weapon recipe: the template index; resource recipe: the key
  int wood = 0, iron = 0, rock = 0, powder = 0, lava = 0, diamond = 0, gold = 0, gem = 0;
  bool canCreate = false;  // the player can pay every cost (set by UpdateResourceView)
  static constexpr std::string_view kNeeds[] = {
      objects::selectCraft,  objects::Craft200,  objects::b_craftItem, objects::Menu,     objects::s_click,
      objects::s_blacksmith, objects::t_wood,    objects::t_iron,      objects::t_rock,   objects::t_powder,
      objects::t_lava,       objects::t_diamond, objects::t_goldNeed,  objects::t_gemNeed};
  TF_COMPONENT(craftItem, targetFirst, itsResource, identificator, wood, iron, rock, powder, lava, diamond, gold, gem,
               canCreate)

  void Start() override;
  // Shows this recipe's costs against the stocks and switches the craft control on or off.
  void UpdateResourceView();
  // Pays the costs and produces the item; pays and produces nothing (and says false) when a
  // stock no longer covers its cost at this moment.
  bool CraftThisItem();
  // Whether the stocks cover every cost (no label touched).
  bool Affordable() const;
  // The record of a crafted weapon of this recipe, drawn field by field.
  std::string DrawCraftedRecord();
};

// The record of a crafted weapon of template `identificator`, drawn field by field (level,
// damage, crit, stun, disarm and weight bonus) as the crafting screen draws it.
std::string DrawCraftedWeaponRecord(Random& random, std::string_view identificator);

class mainCraftSystem : public Component {
 public:
  ObjectRef selectedItemCraft;  // the selected recipe
  ObjectRef createEffect;       // shown where a recipe was crafted
  int craftView = 0;            // the recipe page, 0 to 2
  static constexpr std::string_view kNeeds[] = {objects::t_craftListNum, objects::CraftView, objects::selectCraft};
  TF_COMPONENT(mainCraftSystem, selectedItemCraft, createEffect, craftView)
  static void Messages(auto& type) {
    type.Message("UpdateResourceViewSelected", &mainCraftSystem::UpdateResourceViewSelected)
        .Message("CraftViewMain", &mainCraftSystem::CraftViewMain);
  }

  void Start() override;
  void Update() override;
  void UpdateResourceViewSelected();
  void CraftViewMain();
  // Each recipe's "ready" badge shows whether the player can craft it now.
  void ShowAffordable();

  static constexpr int kPages = 3;
};

}  // namespace tf

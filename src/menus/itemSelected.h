// The inventory's item details on "itemsCharacteristics": the selected item's weapon name,
// level and characteristics (the template's values with the item's bonuses), and whether it may
// be deleted (the equipped item may not). Cleared, it steps aside for the help text "helpLegend".
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class itemSelected : public Component {
 public:
  // The weapons' names for a Russian player, by template index (scene data); a template
  // without one shows its own name.
  std::vector<std::string> weaponNamesRu;
  static constexpr std::string_view kNeeds[] = {objects::helpLegend, objects::b_delete, objects::WeaponCollector};
  TF_COMPONENT(itemSelected, weaponNamesRu)
  static void Messages(auto& type) { type.Message("SetSelected", &itemSelected::SetSelected); }

  // Fills the panel for item `ss`, or clears it when `ss` is "".
  void SetSelected(const std::string& ss);
};

}  // namespace tf

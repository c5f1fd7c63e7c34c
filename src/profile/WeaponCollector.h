// The weapon catalogue: weapon templates by template index and their prices in gems.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class WeaponCollector : public Component {
 public:
  std::vector<ObjectRef> Weapons;  // weapon templates; an item's template index is a place here
  std::vector<int> weaponPrice;    // gems, parallel to Weapons
  TF_COMPONENT(WeaponCollector, Weapons, weaponPrice)

  // The template at `index`; stops the running operation when the catalogue has none there.
  ObjectRef TemplateAt(int index) const;
};

}  // namespace tf

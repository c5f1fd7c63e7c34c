// Places the player's equipped weapon item in an arena: on its first frame it copies the
// item's weapon template here, gives the copy the item's bonuses and removes itself. The copy
// lies free until the hero picks it up.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class weaponRespawn : public Component {
 public:
  ObjectRef weaponCollector;  // "_WeaponCollector", the weapon catalogue
  std::string weapon;         // the equipped item's number, then its record
  static constexpr std::string_view kNeeds[] = {objects::WeaponCollector};
  TF_COMPONENT(weaponRespawn, weaponCollector, weapon)

  void SetWeapon();
  void Start() override;

 private:
  std::string itemKey_;  // the equipped item's number, named in messages about its record
};

}  // namespace tf

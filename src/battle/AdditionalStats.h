// The hero's weapon bonuses: the equipped item's upgrades and the "critDamage", "lifeSteal"
// skills and fire runes, added once, shortly after the weapon is placed.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace tf {

class AdditionalStats : public Component {
 public:
  std::string weapon;  // the equipped item's key, then that item's record
  float timer = 0;     // counts up; the bonuses apply on the first frame it is above 0
  TF_COMPONENT(AdditionalStats, weapon, timer)
  static void Messages(auto& type) {
    type.Message("StartSet", &AdditionalStats::StartSet).Message("WeaponStats", &AdditionalStats::WeaponStats);
  }

  void StartSet();
  void WeaponStats();

  void Update() override;

 private:
  Transient<bool> applied_;  // a stopped StartSet must not add the skills a second time
  std::string itemKey_;      // the equipped item's key, named in messages about its record
};

}  // namespace tf

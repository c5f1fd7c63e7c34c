// Burning on a fighter root: a tick every 2 seconds, each half the one before, for 10 seconds.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class fireDamage : public Component {
 public:
  float timer = 0;  // seconds since the last tick
  float dmg = 0;    // damage of the next tick
  TF_COMPONENT(fireDamage, timer, dmg)

  void Start() override;
  void Update() override;
};

}  // namespace tf

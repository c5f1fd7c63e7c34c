// Makes a weapon free: tagged for bots to find, picked up by the first fighter that touches it.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class OnWeapon : public Component {
 public:
  TF_COMPONENT(OnWeapon)

  void Start() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace tf

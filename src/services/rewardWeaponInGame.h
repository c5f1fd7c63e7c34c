// The story weapon offer: every fourth story battle of a run it fills the view at the start
// and pauses the battle; otherwise it removes itself. The battle manager handles its buttons.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class rewardWeaponInGame : public Component {
 public:
  TF_COMPONENT(rewardWeaponInGame)

  void Start() override;
};

// Both offers take the view the same way: under the main camera at its centre; then the
// battle pauses and the pause control goes.
void TakeTheView(GameObject& offer);
void PauseUnderOffer(World& world);

}  // namespace tf

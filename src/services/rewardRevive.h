// The story revive offer on "reviveHero": when the hero would die it fills the view and
// pauses the battle; the battle manager handles its two buttons.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class rewardRevive : public Component {
 public:
  TF_COMPONENT(rewardRevive)
  static void Messages(auto& type) { type.Message("DoScript", &rewardRevive::DoScript); }

  void DoScript();
};

}  // namespace tf

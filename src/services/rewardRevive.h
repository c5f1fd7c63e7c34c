// The story revive offer on "reviveHero": when the hero would die it fills the view and
// pauses the battle; the battle manager handles its two buttons. While it waits the hero
// stands at 0 hp, neither dead nor beaten; when it closes, the pause control comes back.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class rewardRevive : public Component {
 public:
  TF_COMPONENT(rewardRevive)
  static void Messages(auto& type) { type.Message("DoScript", &rewardRevive::DoScript); }

  void DoScript();
  void OnDestroy() override;
  // It has taken the view and waits for the hero's answer.
  bool Waiting() const { return waiting_.value && !BeingRemoved(); }

 private:
  Transient<bool> waiting_;
  Transient<ObjectRef> pauseHidden_;
};

// The scene's revive offer waits for the hero's answer.
bool ReviveOfferWaits(const World& world);

}  // namespace tf

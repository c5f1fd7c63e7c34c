// The story weapon offer: every fourth story battle of a run it fills the view at the start
// and pauses the battle; otherwise it removes itself. The battle manager handles its buttons;
// when they close it, the pause control it hid comes back.
#pragma once

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class rewardWeaponInGame : public Component {
 public:
  static constexpr std::string_view kNeeds[] = {objects::MainConfig};
  TF_COMPONENT(rewardWeaponInGame)

  void Start() override;
  void OnDestroy() override;

 private:
  Transient<ObjectRef> pauseHidden_;
};

// Both offers take the view the same way: under the main camera at its centre; then the
// battle pauses and the pause control is hidden while the offer is up (it would resume the
// battle under the offer). The hidden control, or none.
void TakeTheView(GameObject& offer);
ObjectRef PauseUnderOffer(World& world);
// A closed offer gives the pause control back (unless it goes with its scene).
void ShowPauseAgain(const ObjectRef& pause);

}  // namespace tf

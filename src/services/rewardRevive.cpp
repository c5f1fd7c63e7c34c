/*
 * Puts the revive offer in front of the camera with the battle paused, using helpers shared with
 * the weapon offer.
 */
#include "services/rewardRevive.h"

#include "platform/scene/World.h"
#include "profile/ObjectNames.h"
#include "services/rewardWeaponInGame.h"

namespace tf {

void rewardRevive::DoScript() {
  TakeTheView(Object());
  pauseHidden_.value = PauseUnderOffer(GetWorld());
  waiting_.value = true;
}

void rewardRevive::OnDestroy() { ShowPauseAgain(pauseHidden_.value); }

bool ReviveOfferWaits(const World& world) {
  const GameObject* offer = world.Find(objects::reviveHero).Get();
  const auto* revive = offer ? offer->GetComponent<rewardRevive>() : nullptr;
  // An offer that is being removed no longer counts as waiting.
  return revive && revive->Waiting() && !offer->BeingRemoved();
}

}  // namespace tf

#include "services/rewardRevive.h"

#include "platform/scene/World.h"
#include "services/rewardWeaponInGame.h"

namespace tf {

void rewardRevive::DoScript() {
  TakeTheView(Object());
  PauseUnderOffer(GetWorld());
}

}  // namespace tf

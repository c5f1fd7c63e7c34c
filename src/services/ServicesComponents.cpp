#include "services/ServicesComponents.h"

#include "services/rewardRevive.h"
#include "services/rewardWeaponInGame.h"

namespace tf {

void RegisterServicesComponents(ComponentRegistry& r) {
  r.Register<rewardRevive>();
  r.Register<rewardWeaponInGame>();
}

}  // namespace tf

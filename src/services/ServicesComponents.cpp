/*
 * Adds the ads dispatcher, the two reward offers and the reminders to the component registry the
 * caller passes in.
 */
#include "services/ServicesComponents.h"

#include "services/NotyManager.h"
#include "services/ads_go.h"
#include "services/rewardRevive.h"
#include "services/rewardWeaponInGame.h"

namespace tf {

void RegisterServicesComponents(ComponentRegistry& r) {
  r.Register<ads_go>();
  r.Register<rewardRevive>();
  r.Register<rewardWeaponInGame>();
  r.Register<NotyManager>();
}

}  // namespace tf

#include "economy/EconomyComponents.h"

#include "economy/GetResources.h"
#include "economy/Spin.h"
#include "economy/dailyReward.h"
#include "economy/dailyRewardOnButton.h"
#include "economy/weeklyReward.h"

namespace tf {

void RegisterEconomyComponents(ComponentRegistry& r) {
  r.Register<GetResources>();
  r.Register<dailyReward>();
  r.Register<dailyRewardOnButton>();
  r.Register<weeklyReward>();
  r.Register<Spin>();
}

}  // namespace tf

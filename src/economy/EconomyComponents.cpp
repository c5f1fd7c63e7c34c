/*
 * Hands the economy's component classes to the registry the caller passes in, one Register call
 * for each class. A new component needs its include and its own Register line here. Nothing is
 * kept between calls; GetResources, shopGood and Spin declare their saved fields and messages in
 * their own headers.
 */
#include "economy/EconomyComponents.h"

#include "economy/ChestAnimOpen.h"
#include "economy/ChestAnimScrollInGame.h"
#include "economy/Crafting.h"
#include "economy/GetResources.h"
#include "economy/ShopGoods.h"
#include "economy/Spin.h"
#include "economy/buttonAchivements.h"
#include "economy/characterUpgrade.h"
#include "economy/dailyReward.h"
#include "economy/dailyRewardOnButton.h"
#include "economy/weaponUpgradePanel.h"
#include "economy/weeklyReward.h"

namespace tf {

void RegisterEconomyComponents(ComponentRegistry& r) {
  r.Register<GetResources>();
  r.Register<ChestAnimOpen>();
  r.Register<ChestAnimScrollInGame>();
  r.Register<characterUpgrade>();
  r.Register<buttonAchivements>();
  r.Register<craftItem>();
  r.Register<mainCraftSystem>();
  r.Register<weaponUpgradePanel>();
  r.Register<dailyReward>();
  r.Register<dailyRewardOnButton>();
  r.Register<weeklyReward>();
  r.Register<Spin>();
  r.Register<shopGood>();
}

}  // namespace tf

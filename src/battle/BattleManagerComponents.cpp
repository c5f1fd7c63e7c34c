/*
 * Adds the components that run a fight, together with those of the menus, economy and rewards, to
 * the registry it is given. The first five types also stand in the list of
 * RegisterBattleComponents.
 */
#include "battle/BOT.h"
#include "battle/BattleComponents.h"
#include "battle/BotMovePivot.h"
#include "battle/FightCountdown.h"
#include "battle/MainConfig.h"
#include "battle/weaponRespawn.h"
#include "economy/GetResources.h"
#include "menus/ButtonClickEffect.h"
#include "menus/Menu.h"
#include "services/rewardRevive.h"
#include "services/rewardWeaponInGame.h"

namespace tf {

void RegisterBattleManagerComponents(ComponentRegistry& r) {
  r.Register<MainConfig>();
  r.Register<BOT>();
  r.Register<BotMovePivot>();
  r.Register<weaponRespawn>();
  r.Register<FightCountdown>();
  r.Register<GetResources>();
  r.Register<ButtonClickEffect>();
  r.Register<Menu>();
  r.Register<rewardRevive>();
  r.Register<rewardWeaponInGame>();
}

}  // namespace tf

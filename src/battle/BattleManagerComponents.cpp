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
  r.Register<MainConfig>()
      .Message("PauseStart", &MainConfig::PauseStart)
      .Message("StartFight", &MainConfig::StartFight)
      .Message("Victory", &MainConfig::Victory)
      .Message("Defeat", &MainConfig::Defeat);
  r.Register<BOT>()
      .Message("SetBotDifficult", &BOT::SetBotDifficult)
      .Message("FindTarget", &BOT::FindTarget)
      .Message("FindFreeWeapon", &BOT::FindFreeWeapon);
  r.Register<BotMovePivot>().Message("SetParent", &BotMovePivot::SetParent).Message("SetMove", &BotMovePivot::SetMove);
  r.Register<weaponRespawn>();
  r.Register<FightCountdown>();
  // Chests drive their panel by these messages (one draw, then the grant).
  r.Register<GetResources>()
      .Message("RandomCraftSource", &GetResources::RandomCraftSource)
      .Message("RandomRunes100p", &GetResources::RandomRunes100p)
      .Message("RandomGem100p", &GetResources::RandomGem100p)
      .Message("ScrollGet", &GetResources::ScrollGet)
      .Message("SetResource", &GetResources::SetResource)
      .Message("StoryModeRes", &GetResources::StoryModeRes)
      .Message("StoryModeResDefeat", &GetResources::StoryModeResDefeat)
      .Message("MultiplayerModeRes", &GetResources::MultiplayerModeRes)
      .Message("SurvivalModeRes", &GetResources::SurvivalModeRes)
      .Message("DailyReward", &GetResources::DailyReward);
  r.Register<ButtonClickEffect>();
  r.Register<Menu>()
      .Message("AddWeaponItem", &Menu::AddWeaponItem)
      .Message("CreateWeaponItem", &Menu::CreateWeaponItem)
      .Message("DeleteWeaponItem", &Menu::DeleteWeaponItem)
      .Message("UpdateItemsView", &Menu::UpdateItemsView);
  r.Register<rewardRevive>().Message("DoScript", &rewardRevive::DoScript);
  r.Register<rewardWeaponInGame>();
}

}  // namespace tf

/*
 * Adds the component types of a battle to the registry the caller passes in: fighters, weapons,
 * bots, camera, the fight's flow and its visual effects. The work is one run of Register calls,
 * one per type, with no state kept here and no condition that leaves a type out.
 */
#include "battle/BattleComponents.h"

#include "battle/AdditionalStats.h"
#include "battle/BOT.h"
#include "battle/BattleCallouts.h"
#include "battle/BotMovePivot.h"
#include "battle/CameraComponents.h"
#include "battle/Controll.h"
#include "battle/FightCountdown.h"
#include "battle/FighterLooks.h"
#include "battle/MainConfig.h"
#include "battle/MotionComponents.h"
#include "battle/OnWeapon.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "battle/arrowEnemy.h"
#include "battle/dmgTextEffect.h"
#include "battle/fireDamage.h"
#include "battle/hpBar.h"
#include "battle/victoryMainScreen.h"
#include "battle/weaponRespawn.h"
#include "battle/weaponTrail.h"

namespace tf {

// Register takes the type as its template argument, so a new component needs both its header above
// and a line here. One header can bring several: BattleCallouts.h gives BattleCallouts and
// calloutEffect.
void RegisterBattleComponents(ComponentRegistry& r) {
  r.Register<Controll>();
  r.Register<Stats>();
  r.Register<WeaponMain>();
  r.Register<OnWeapon>();
  r.Register<AdditionalStats>();
  r.Register<fireDamage>();
  r.Register<CameraMovement>();
  r.Register<CameraShake>();
  r.Register<hpBar>();
  r.Register<lerpVector3>();
  r.Register<bodyPointFix>();
  r.Register<lineRenderPivots>();
  r.Register<rotateZ>();
  r.Register<rotatePingPongZ>();
  r.Register<dmgTextEffect>();
  r.Register<arrowEnemy>();
  r.Register<victoryMainScreen>();
  r.Register<MainConfig>();
  r.Register<BOT>();
  r.Register<BotMovePivot>();
  r.Register<weaponRespawn>();
  r.Register<FightCountdown>();
  r.Register<BattleCallouts>();
  r.Register<calloutEffect>();
  r.Register<fighterOutline>();
  r.Register<startPoseHold>();
  r.Register<bobY>();
  r.Register<weaponTrail>();
}

}  // namespace tf

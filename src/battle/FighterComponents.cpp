/*
 * Registers the battle's component types with the registry the caller passes in, one template call
 * per type, which is why the header of each type is included here. The function keeps no state of
 * its own.
 */
#include "battle/AdditionalStats.h"
#include "battle/BattleComponents.h"
#include "battle/CameraComponents.h"
#include "battle/Controll.h"
#include "battle/EffectHolder.h"
#include "battle/MotionComponents.h"
#include "battle/OnWeapon.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "battle/arrowEnemy.h"
#include "battle/dmgTextEffect.h"
#include "battle/fireDamage.h"
#include "battle/hpBar.h"
#include "battle/victoryMainScreen.h"
#include "profile/SkinCollector.h"
#include "profile/WeaponCollector.h"

namespace tf {

void RegisterFighterComponents(ComponentRegistry& r) {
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
  r.Register<dmgTextEffect>();
  r.Register<arrowEnemy>();
  r.Register<victoryMainScreen>();
  r.Register<bodyPointFix>();
  r.Register<lineRenderPivots>();
  r.Register<rotateZ>();
  r.Register<rotatePingPongZ>();
  r.Register<EffectHolder>();
  // These two are declared in the profile headers, yet they are registered in the same call as the
  // battle's own types.
  r.Register<WeaponCollector>();
  r.Register<SkinCollector>();
}

}  // namespace tf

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
  r.Register<Controll>()
      .Message("SetWeapon", &Controll::SetWeapon)
      .Message("ReleaseWeapon", &Controll::ReleaseWeapon)
      .Message("SetSkin", &Controll::SetSkin)
      .Message("SetCharStats", &Controll::SetCharStats)
      .Message("StartFight", &Controll::StartFight);
  r.Register<Stats>()
      .Message("SetHpBar", &Stats::SetHpBar)
      .Message("RestoreHp", &Stats::RestoreHp)
      .Message("Revive", &Stats::Revive)
      .Message("StartDeath", &Stats::StartDeath)
      .Message("DisarmCharacter", &Stats::DisarmCharacter)
      .Message("SetHpMax", &Stats::SetHpMax)
      .Message("SetMaxHp", &Stats::SetMaxHp);
  r.Register<WeaponMain>()
      .Message("SetPlayer", &WeaponMain::SetPlayer)
      .Message("StartEffect", &WeaponMain::StartEffect)
      .Message("StopEffect", &WeaponMain::StopEffect);
  r.Register<OnWeapon>();
  r.Register<AdditionalStats>()
      .Message("StartSet", &AdditionalStats::StartSet)
      .Message("WeaponStats", &AdditionalStats::WeaponStats);
  r.Register<fireDamage>();
  r.Register<CameraMovement>().Message("FieldView", &CameraMovement::FieldView);
  r.Register<CameraShake>().Message("ShakeCamera", &CameraShake::ShakeCamera);
  r.Register<hpBar>();
  r.Register<lerpVector3>();
  r.Register<dmgTextEffect>();
  r.Register<arrowEnemy>();
  r.Register<victoryMainScreen>();
  r.Register<bodyPointFix>();
  r.Register<lineRenderPivots>();
  r.Register<rotateZ>();
  r.Register<rotatePingPongZ>();
  r.Register<EffectHolder>().Message("DoScript", &EffectHolder::DoScript);
  r.Register<WeaponCollector>();
  r.Register<SkinCollector>();
}

}  // namespace tf

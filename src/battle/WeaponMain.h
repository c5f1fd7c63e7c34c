// A weapon: a free-flying body on its holder's distance joint that hurts by its speed.
#pragma once

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class WeaponMain : public Component {
 public:
  std::string weaponName;
  float damage = 0;
  float chanceDisarm = 0;  // percent
  float chanceCrit = 0;    // percent
  float critDamage = 0;    // critical multiplier; 1.5 is added on the first frame
  float stunCoeficient = 0;
  float lifeSteal = 0;   // percent of dealt damage that heals the attacker
  float backDamage = 0;  // carried with the other stats; no battle rule reads it
  float fireDamage = 0;  // first burn tick; 0 does not burn
  ObjectRef player;      // the body holding it now
  ObjectRef lastPlayer;  // the body that held it last; kept 2 s after release
  ObjectRef hitEffect;
  ObjectRef playerHero;
  ObjectRef freeWeapon;
  ObjectRef dmgText;
  float timerDamage = 0;
  float timerLastPlayer = 0;
  float timerHitEffect = -15;
  float timerEffectApply = 0;
  int SceneNo = 0;
  static constexpr std::string_view kNeeds[] = {objects::dmgText, objects::MainConfig, objects::flameEffect};
  TF_COMPONENT(WeaponMain, weaponName, damage, chanceDisarm, chanceCrit, critDamage, stunCoeficient, lifeSteal,
               backDamage, fireDamage, player, lastPlayer, hitEffect, playerHero, freeWeapon, dmgText, timerDamage,
               timerLastPlayer, timerHitEffect, timerEffectApply, SceneNo)
  static void Messages(auto& type) {
    type.Message("SetPlayer", &WeaponMain::SetPlayer)
        .Message("Release", &WeaponMain::Release)
        .Message("StartEffect", &WeaponMain::StartEffect)
        .Message("StopEffect", &WeaponMain::StopEffect);
  }

  void SetPlayer(ObjectRef pl);
  // Let go by its holder: it flies free and may be picked up, unless `keptBy` still holds it.
  void Release(ObjectRef keptBy);
  void StartEffect();
  void StopEffect();

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace tf

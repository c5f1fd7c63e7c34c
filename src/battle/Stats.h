// A fighter's health: damage, stun, regeneration, revive and the fall-apart death.
#pragma once

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class Stats : public Component {
 public:
  float maxHp = 0;
  float hp = 0;
  float stunResist = 0;    // a hit's stun is multiplied by (stunResist + 1); never below -0.8
  float chanceRevive = 0;  // percent chance to revive at once when hp reaches 0
  float regenHp = 0;       // hp restored every 5 seconds
  ObjectRef playerHero;    // the hero's body
  ObjectRef curPlayer;     // this fighter's body, "_BodyMain"
  ObjectRef hpBar;         // the bar's scale object
  float coefHp = 0;        // 1 / hp when the maximum was last fixed
  float timerRegen = 0;
  int chanceRev = 0;  // 1 once the story revive offer was considered in this battle
  static constexpr std::string_view kNeeds[] = {objects::MainConfig, objects::restoreHp, objects::effectRevive};
  TF_COMPONENT(Stats, maxHp, hp, stunResist, chanceRevive, regenHp, playerHero, curPlayer, hpBar, coefHp, timerRegen,
               chanceRev)
  static void Messages(auto& type) {
    type.Message("SetHpBar", &Stats::SetHpBar)
        .Message("RestoreHp", &Stats::RestoreHp)
        .Message("Revive", &Stats::Revive)
        .Message("StartDeath", &Stats::StartDeath)
        .Message("DisarmCharacter", &Stats::DisarmCharacter)
        .Message("SetHpMax", &Stats::SetHpMax)
        .Message("SetMaxHp", &Stats::SetMaxHp);
  }

  void DoDamage(float d, float stunCoef);
  void RestoreHp(float rest);
  void Revive();
  void StartDeath();
  void AddVelocity(Vec2 velo);
  void DisarmCharacter();
  void SetHpBar(ObjectRef hb);
  void SetHpMax();
  void SetMaxHp();

  void Start() override;
  void Update() override;
};

}  // namespace tf

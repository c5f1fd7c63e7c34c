// A fighter's health: damage, stun, regeneration, revive and the fall-apart death.
#pragma once

#include "battle/BattleEvents.h"
#include "battle/Controll.h"
#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class Stats : public Component, public FighterHealth {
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

  // What one blow did to this fighter.
  struct Taken {
    float stun = 0;     // seconds of stun it gave the body
    bool fell = false;  // it brought hp to 0 and no revive came
  };

  // Each of these is its rule followed at once by the show of what it did.
  void DoDamage(float d, float stunCoef);
  void RestoreHp(float rest);
  void Revive();
  void DisarmCharacter();
  // The rules alone: they report what the show makes of them in `events`.
  Taken TakeDamage(float d, float stunCoef, BattleEvents& events);
  void Heal(float rest, BattleEvents& events);
  void Resurrect(BattleEvents& events);
  bool Disarm(BattleEvents& events);  // whether a weapon was let go
  void StartDeath();
  void AddVelocity(Vec2 velo);
  void SetHpBar(ObjectRef hb);
  void SetHpMax();
  void SetMaxHp();
  void AddHpBonus(float bonus) override;
  void TakeSkills(Controll& body) override;

  void Start() override;
  void Update() override;
};

}  // namespace tf

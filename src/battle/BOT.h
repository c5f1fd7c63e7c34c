// A computer fighter's decision loop, on the body next to Controll: on a timer it rests,
// stands, wanders, attacks its nearest opponent, fetches a free weapon or throws its own.
// Its strength is the one number Difficult (0 to 10).
#pragma once

#include <vector>

#include "platform/physics/Physics.h"
#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class Controll;
class MainConfig;
class BotMovePivot;

class BOT : public Component {
 public:
  int Difficult = 0;               // 0..10; set by the mode set-ups before the first frame
  ObjectRef movePivot;             // the steering pivot template, then the bot's own copy
  bool CanDropWeapon = false;      // only such bots ever throw their weapon
  ObjectRef targetPlayer;          // body of the current target
  std::vector<ObjectRef> players;  // the fighters' bodies as the battle manager lists them
  ObjectRef pivotMove;             // the steering point (the pivot copy's `pivot` child)
  int skinNum = 0;                 // 1 or more: the bot wears that skin
  float speed = 0;                 // the body's Controll.speed, taken on the first frame
  float distance = 0;              // last measured distance to the target
  Vec2 wayPos;                     // current steering vector
  int action = 0;                  // -100 fetch, -1 just threw, <0 rest, 0 attack, 1 wander, >=2 stand
  float timerDist = 0;             // to the next distance measurement (runs three times as fast)
  float timerAction = 0;           // to the next decision
  float timerWeapon = 0;           // before a new free weapon is chosen to fetch
  CompRef<RigidBody2D> rb2D;
  Vec3 oldPos;                             // body position at the last decision
  float oldPosTimer = 0;                   // to the next stuck check
  int rndActionMin = 0, rndActionMax = 0;  // decision draw range
  float atkActionDelay = 0;                // longest attack, seconds
  float moveActionDelay = 0;               // longest rest, fetch or wander, seconds
  int rndDropHit = 0;                      // 0: this attack may throw
  ObjectRef targetWeapon;                  // the free weapon chosen to fetch
  static constexpr std::string_view kNeeds[] = {objects::MainConfig};
  TF_COMPONENT(BOT, Difficult, movePivot, CanDropWeapon, targetPlayer, players, pivotMove, skinNum, speed, distance,
               wayPos, action, timerDist, timerAction, timerWeapon, rb2D, oldPos, oldPosTimer, rndActionMin,
               rndActionMax, atkActionDelay, moveActionDelay, rndDropHit, targetWeapon)
  static void Messages(auto& type) {
    type.Message("SetBotDifficult", &BOT::SetBotDifficult)
        .Message("FindTarget", &BOT::FindTarget)
        .Message("FindFreeWeapon", &BOT::FindFreeWeapon);
  }

  void SetBotDifficult(int dif);
  void FindTarget();
  void FindFreeWeapon();
  void WeaponToTarget();
  void MoveCharacter(Vec2 move);

  void Start() override;
  void Update() override;

  // The fighters' bodies as the battle manager lists them now.
  const std::vector<ObjectRef>& Players() const;

 private:
  Controll& Control() const;
  BotMovePivot& Pivot() const;
  // The battle manager whose list `players` mirrors. The manager repairs its slots during the
  // battle (a dead enemy's slot points at the hero), and the bot must see those changes, so
  // it reads the manager's list itself; `players` keeps a copy for the dump.
  Transient<CompRefBase> mainConfig_;
};

}  // namespace tf

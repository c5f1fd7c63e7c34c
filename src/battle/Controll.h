// A fighter's body: steering, the held weapon, stun, the speed clamp, skin and skills.
#pragma once

#include "platform/physics/Physics.h"
#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

// Keeps each component of v within [-limit, limit] by scaling the whole vector, testing
// x above, x below, y above, y below in that order, so the direction never changes.
Vec2 ClampProportional(Vec2 v, float limit);

class Controll;

// What a body asks of its fighter's health, the fighter root's Stats.
class FighterHealth {
 public:
  // A bonus to the health the battle starts with (the skin's); the health becomes the maximum.
  virtual void AddHpBonus(float bonus) = 0;
  // The hero's skill levels from the profile, on the fighter and on its `body`.
  virtual void TakeSkills(Controll& body) = 0;

 protected:
  ~FighterHealth() = default;
};

class Controll : public Component {
 public:
  float limitVelocity = 0;  // largest |vx| and |vy|, world units per second; 0 becomes 999
  float speed = 0;          // movement gain; the hero adds 2 per "speed" skill level
  ObjectRef weapon;         // the weapon held now, or none
  float stun = 0;           // seconds; the body may be steered only while this is negative
  int massLow = 0;          // 1 while the hero has steered since the last swing release
  CompRef<RigidBody2D> rb2D;
  ObjectRef bashEffect;     // the stun indicator
  bool startFight = false;  // until the battle starts the physics step does nothing
  bool bot = false;         // computer fighter; bot templates set it
  ObjectRef ButtonReleaseWeap;
  int skin = -1;      // the skin given, whose hp bonus the fighter has; -1: none given
  int skinWorn = -1;  // the skin whose sprites it wears (a bot's may differ); -1: the template's own
  static constexpr std::string_view kNeeds[] = {objects::ButtonReleaseWeap, objects::SkinCollector};
  TF_COMPONENT(Controll, limitVelocity, speed, weapon, stun, massLow, rb2D, bashEffect, startFight, bot,
               ButtonReleaseWeap, skin, skinWorn)
  static void Messages(auto& type) {
    type.Message("SetWeapon", &Controll::SetWeapon)
        .Message("ReleaseWeapon", &Controll::ReleaseWeapon)
        .Message("SetSkin", &Controll::SetSkin)
        .Message("SetCharStats", &Controll::SetCharStats)
        .Message("StartFight", &Controll::StartFight);
  }

  // Dresses the fighter in skin `skn` and adds its hp bonus. A bot is never dressed like the
  // hero: where the two would look alike, the bot wears the next skin that looks different.
  void SetSkin(int skn);
  // A bot dressed like the hero (by its skin or the fighter template's own) changes into the next
  // skin that looks different; its hp stays.
  void DressApart();
  void SetCharStats();
  void SetWeapon(ObjectRef gg);
  void ReleaseWeapon();
  void MovePlayer(Vec2 move);
  void StartFight();

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace tf

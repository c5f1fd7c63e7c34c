// The hit rule: a weapon's contact with a fighter in, what it did out. It draws from the random
// source in a fixed order (the weapon's sound, the critical roll, the victim's pain, his revive
// roll when he falls, the disarm roll) and reports what the show makes of it as battle events.
#pragma once

#include <optional>
#include <string>

#include "battle/BattleEvents.h"
#include "platform/scene/Component.h"

namespace tf {

// A weapon striking a fighter, as the weapon saw it.
struct Hit {
  ObjectRef weapon{};        // the striking weapon
  ObjectRef attackerBody{};  // the body that held it last
  ObjectRef hero{};          // the hero's body: his blows shake the camera
  ObjectRef struckPart{};    // the piece of the fighter touched
  ObjectRef damageNumber{};  // the look of the damage number
  std::string weaponName{};
  Vec2 velocity{};  // the weapon's, at the contact
  float damage = 0;
  float chanceCrit = 0;  // percent
  float critDamage = 0;  // critical multiplier
  float stunCoeficient = 0;
  float chanceDisarm = 0;  // percent
  float lifeSteal = 0;     // percent of the damage that heals the attacker
  float fireDamage = 0;    // first burn tick; 0 does not burn
};

// What the hit did.
struct HitOutcome {
  ObjectRef victim{};  // the fighter root struck
  float damage = 0;
  bool crit = false;
  float stun = 0;         // seconds
  bool disarmed = false;  // the victim let go of a weapon
  bool burning = false;   // the hit set the victim burning
  float lifeSteal = 0;    // hp offered to the attacker
  bool fell = false;      // the victim died of it
};

// The hit, or nothing when the struck piece belongs to no fighter standing: then nothing is
// drawn and nothing happens.
std::optional<HitOutcome> ResolveHit(World& world, const Hit& hit, BattleEvents& events);

}  // namespace tf

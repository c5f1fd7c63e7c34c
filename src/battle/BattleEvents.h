// What a battle rule did, in the order it did it, for the show to read afterwards: the rules
// change health, stun, weapons and burning and make every draw of their own from the random
// source; the show (numbers, callouts, sounds, shakes, flames) only reads these. What it draws
// is the particles of the flames it lights, after all of the rule's draws, as it always was.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class World;

struct BattleEvent {
  enum class Kind {
    Sound,         // `on`'s own sound plays at `pitch`
    DamageNumber,  // a copy of `look` at `at` shows `amount`, red with a "!" when `crit`
    Callout,       // the callout `text` beside the body `on`
    Stunned,       // the body `on` is stunned for `amount` seconds
    Shake,         // the main camera shakes by `amount`
    HealNumber,    // a copy of "restoreHp" at `at` shows "+" and `amount`
    Flame,         // a flame on the fighter piece `on` for a while
    HitDealt,      // a weapon hit for the battle's log: `on` struck by `by`'s `text` for `amount`
  };
  Kind kind = Kind::Sound;
  ObjectRef on{};
  ObjectRef by{};
  ObjectRef look{};
  Vec3 at{};
  float amount = 0;
  float pitch = 1;
  bool crit = false;
  std::string text{};
};

// One rule's events, oldest first.
using BattleEvents = std::vector<BattleEvent>;

// The show of `events`, in their order.
void ShowBattleEvents(World& world, const BattleEvents& events);

}  // namespace tf

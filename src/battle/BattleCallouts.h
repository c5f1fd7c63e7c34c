// What makes a battle's events read as events: short callouts beside a fighter ("CRIT!",
// "STUNNED", "DISARMED", "BURNING", "REVIVED"), damage numbers that grow with the damage, a
// heavier thump for the strongest hits, and a log of the battle's hits that the modes read
// (the training room's goals). Every text of the battle is placed where it never touches
// another one for as long as both show: next to the spot it was meant for, stacked above or
// beside. All of it is looks and sound: nothing here draws from the random source or touches a
// rule. The look lives on the scene object "_Callouts" (battle/effects); a scene without it
// shows no callouts, places no texts and keeps no log.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class World;

// One weapon hit on a fighter, as the hit rule dealt it.
struct HitReport {
  ObjectRef victim;        // the fighter root struck
  ObjectRef attackerBody;  // the body that held the weapon last
  std::string weaponName;
  float damage = 0;
  bool crit = false;
};

class BattleCallouts : public Component {
 public:
  std::vector<std::string> kinds;    // "crit", "stun", "disarm", "burn", "revive"
  std::vector<ObjectRef> styles;     // per kind: a hidden text object (its English text and look)
  std::vector<std::string> textsRu;  // per kind: the Russian text
  Vec2 offset{1.2f, 1.5f};           // from the fighter's body, beside its head
  Vec2 textGap{0.12f, 0.08f};        // the least room between two texts, across and up
  float stunFrom = 1;                // seconds of stun worth a "STUNNED"
  float numberFrom = 10;             // damage numbers above this damage grow...
  float numberGrowth = 0.025f;       // ...by this much of their size per point of damage...
  float numberLargest = 1.9f;        // ...up to this many times their size
  float heavyFrom = 30;              // hits from this damage get the heavy thump...
  float heavyFull = 70;              // ...at full volume from this damage
  float heavyQuietest = 0.35f;       // its volume at `heavyFrom`
  TF_COMPONENT(BattleCallouts, kinds, styles, textsRu, offset, textGap, stunFrom, numberFrom, numberGrowth,
               numberLargest, heavyFrom, heavyFull, heavyQuietest)

  // A faulty set-up (lists of different lengths) stops here with a message naming the lists.
  void Start() override;

  // Shows the callout of `kind` beside `body`; returns it (none for an unknown kind).
  ObjectRef Show(GameObject& body, std::string_view kind);
  // Moves the text `text` (a callout, a damage or heal number, its words and size set) from where
  // it was made to the nearest place where it touches no other text of the battle while both
  // show, stacking upward first; from then on it is kept clear of the texts placed after it.
  void Place(GameObject& text);
  float NumberScale(float damage) const;
  void Heavy(float damage);
  void Log(HitReport hit);
  // Hits so far, oldest first; `HitCount` never falls, the log keeps the latest ones only.
  const std::deque<HitReport>& Hits() const { return log_.value.hits; }
  uint64_t HitCount() const { return log_.value.count; }

 private:
  struct LogState {
    std::deque<HitReport> hits;
    uint64_t count = 0;
  };
  Transient<std::vector<ObjectRef>> placed_;  // the texts placed, oldest first
  Transient<LogState> log_;
};

// A callout's life: it rises, holds, then fades and goes.
class calloutEffect : public Component {
 public:
  float life = 1.2f;      // seconds on screen
  float rise = 1.1f;      // world units per second
  float fadeFrom = 0.7f;  // seconds after which it fades
  float pop = 1.3f;       // starting size, shrinking to 1 over the first tenth of its life
  float timer = 0;
  TF_COMPONENT(calloutEffect, life, rise, fadeFrom, pop, timer)
  void Start() override;
  void Update() override;

  // The largest scale the callout takes from now on, and how long it still shows (it rises by
  // `rise` all the while).
  float LargestScaleAhead() const;
  float SecondsAhead() const { return std::max(life - timer, 0.0f); }

 private:
  Transient<bool> started_;
  Transient<Vec3> baseScale_;
  Transient<Color> baseColor_;
};

// The scene's callouts, or nullptr.
BattleCallouts* Callouts(World& world);
// Shorthands that do nothing in a scene without callouts.
void ShowCallout(World& world, GameObject* body, std::string_view kind);
void PlaceText(World& world, GameObject& text);

}  // namespace tf

#include "battle/HitRule.h"

#include "battle/Stats.h"
#include "battle/fireDamage.h"
#include "platform/base/Errors.h"
#include "platform/scene/World.h"

namespace tf {

namespace {
constexpr float kDamageScale = 0.7f;
constexpr float kSpeedPerDamageUnit = 10;
constexpr float kPitchMin = 0.79f, kPitchMax = 1.15f;
constexpr float kShakePerDamage = 0.05f;

// The health of the fighter with this root, or nullptr when that fighter is gone: its root
// removed, or fallen apart (which takes its Stats away, now or at the end of this frame). Its
// loose pieces stay about for a while and are struck like anything that is no fighter.
Stats* LivingStats(const GameObject* root) {
  if (!root || root->BeingRemoved()) return nullptr;
  Stats* stats = root->GetComponent<Stats>();
  return stats && !stats->BeingRemoved() ? stats : nullptr;
}
}  // namespace

std::optional<HitOutcome> ResolveHit(World& world, const Hit& hit, BattleEvents& events) {
  GameObject& part = *hit.struckPart;
  ObjectRef victim = part.Parent();
  Stats* struck = LivingStats(victim.Get());
  if (!struck) return std::nullopt;
  HitOutcome out{.victim = victim};
  GameObject& weapon = *hit.weapon;
  events.push_back({.kind = BattleEvent::Kind::Sound, .on = hit.weapon, .pitch = world.randf(kPitchMin, kPitchMax)});

  out.damage = hit.velocity.Length() / kSpeedPerDamageUnit * hit.damage * kDamageScale;
  const int critRoll = world.rand(0, 100);
  out.crit = hit.chanceCrit > static_cast<float>(critRoll);
  if (out.crit) out.damage *= hit.critDamage;
  const float dd = out.damage;
  ObjectRef victimBody = struck->curPlayer;
  events.push_back({.kind = BattleEvent::Kind::DamageNumber,
                    .look = hit.damageNumber,
                    .at = weapon.Position(),
                    .amount = dd,
                    .crit = out.crit});
  if (out.crit) events.push_back({.kind = BattleEvent::Kind::Callout, .on = victimBody, .text = "crit"});

  // Held for the rest of the hit, also when this one kills.
  Stats& stats = *struck;
  const Stats::Taken taken = stats.TakeDamage(dd, hit.stunCoeficient, events);
  out.stun = taken.stun;
  out.fell = taken.fell;
  stats.AddVelocity(hit.velocity);
  const int disarmRoll = world.rand(0, 100);
  if (hit.chanceDisarm > static_cast<float>(disarmRoll)) out.disarmed = stats.Disarm(events);
  GameObject* attackerRoot = hit.attackerBody->ParentPtr();
  if (!attackerRoot) Stop(hit.attackerBody->Path() + " is not inside a fighter root");
  out.lifeSteal = hit.lifeSteal / 100 * dd;
  World::RequireOn<Stats>(*attackerRoot).Heal(out.lifeSteal, events);
  if (hit.attackerBody == hit.hero)
    events.push_back({.kind = BattleEvent::Kind::Shake, .amount = dd * kShakePerDamage});

  if (hit.fireDamage > 0 && victim && !victim->GetComponent<tf::fireDamage>()) {
    victim->AddComponent<tf::fireDamage>().dmg = hit.fireDamage;
    out.burning = true;
    events.push_back({.kind = BattleEvent::Kind::Callout, .on = victimBody, .text = "burn"});
    events.push_back({.kind = BattleEvent::Kind::Flame, .on = hit.struckPart});
  }
  events.push_back({.kind = BattleEvent::Kind::HitDealt,
                    .on = victim,
                    .by = hit.attackerBody,
                    .amount = dd,
                    .crit = out.crit,
                    .text = hit.weaponName});
  return out;
}

}  // namespace tf

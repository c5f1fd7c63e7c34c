/*
 * Keeps a fighter's hp and settles what a hit, a heal, a revive or a death does to it. The rule
 * methods change the state and append to a list of battle events; DoDamage, RestoreHp, Revive and
 * DisarmCharacter wrap them and show that list at once. A hit that empties hp leads to a revive, a
 * story offer or StartDeath, which takes the fighter apart and removes this component. The bar's
 * scale is hp times coefHp, so the maximum has to be fixed before the bar means anything.
 */
#include "battle/Stats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "battle/Arena.h"
#include "battle/Controll.h"
#include "battle/MotionComponents.h"
#include "platform/base/Errors.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "platform/store/Saturate.h"
#include "profile/Keys.h"

namespace tf {

namespace {
constexpr float kPainPitchMin = 0.79f, kPainPitchMax = 1.15f;
constexpr float kLowestStunResist = -0.8f;
constexpr float kStunPerDamage = 0.1f;  // seconds of stun per hp of a hit
constexpr float kLongestBaseStun = 2;
constexpr float kShakePerDamage = 0.05f;
constexpr float kHealNumberAbove = 4;  // smaller heals show no number
constexpr Vec3 kHealNumberOffset{0, 3.5f, 0};
constexpr float kRegenEvery = 5;
constexpr float kLimbsVanishAfter = 15;
constexpr float kBodyKnockBack = 0.5f, kWeaponKnockBack = 0.4f;
constexpr int kReviveOfferBase = 15, kReviveOfferPerLevel = 2;
constexpr char kHeroName[] = "HERO";
constexpr int kSkillHpPerLevel = 10;
constexpr float kSkillStunResistPerLevel = -0.03f;
constexpr float kSkillSpeedPerLevel = 2;

}  // namespace

void Stats::Start() {
  if (ObjectRef b = Object().FindLastChild("_BodyMain")) curPlayer = b;
  // Slot 0 is the hero's; TakeDamage compares this body with curPlayer to shake the screen only
  // for hits on the hero.
  playerHero = RequireArena(GetWorld()).FighterSlot(0);
}

void Stats::Update() {
  timerRegen += GetWorld().time().deltaTime;
  if (timerRegen > kRegenEvery) {
    // Reset first: a heal that stops must not be retried every frame.
    timerRegen = 0;
    RestoreHp(regenHp);
  }
}

void Stats::DoDamage(float d, float stunCoef) {
  BattleEvents events;
  TakeDamage(d, stunCoef, events);
  ShowBattleEvents(GetWorld(), events);
}

// Order matters: hp drops first, then a death is settled, and stun and bar follow from the
// outcome. The sound's pitch is drawn from the random source before the revive roll, so swapping
// them changes the results of a seeded run.
Stats::Taken Stats::TakeDamage(float d, float stunCoef, BattleEvents& events) {
  Taken taken;
  // Fallen apart earlier in this frame: a dead fighter takes no more damage and dies only once.
  if (BeingRemoved()) return taken;
  World& world = GetWorld();
  hp -= d;
  events.push_back(
      {.kind = BattleEvent::Kind::Sound, .on = Object().Ref(), .pitch = world.randf(kPainPitchMin, kPainPitchMax)});

  if (hp <= 0) {
    hp = 0;
    bool revived = false;
    const int a = world.rand(0, 100);
    // A chance of 25 succeeds on rolls 0 to 24, and a chance of 0 never does.
    if (chanceRevive > static_cast<float>(a)) {
      Resurrect(events);
      revived = true;
    }
    const bool hero = Object().Name() == kHeroName;
    bool offer = false;
    // A battle that has ended makes no offer: the hero's death after his victory ends nothing.
    if (hero && RequireArena(world).OffersStoryRevive() && !revived && chanceRev == 0) {
      // Spent before the enemy's hp is checked, so the single chance is gone even if no offer
      // follows. It also means that another hit on the waiting hero brings no second offer: he
      // revives by the roll or dies.
      chanceRev = 1;
      const int level = keys::StoryLevelNumber(world.profile());
      ObjectRef enemy = RequireArena(world).FighterSlot(1);
      GameObject* enemyRoot = enemy->ParentPtr();
      if (!enemyRoot) Stop(enemy->Path() + " is not inside a fighter root");
      // At level 10 the limit is 10 * 2 + 15 = 35, so the offer comes only while the enemy has
      // less than 35 hp. The product is taken in 64 bits so that a large level cannot overflow an
      // int.
      offer = World::RequireOn<Stats>(*enemyRoot).hp <
              static_cast<float>(std::int64_t{level} * kReviveOfferPerLevel + kReviveOfferBase);
    }
    if (offer) {
      // The hero waits at 0 hp for the answer.
      world.SendMessage(world.Require(objects::reviveHero), "DoScript");
    } else if (!revived) {
      if (hero) {
        // The battle manager's own faults must not keep a dead hero standing.
        Arena& arena = RequireArena(world);
        world.Guard(arena.Answering(), "Defeat", [&] { arena.Defeat(); });
      }
      StartDeath();
      taken.fell = true;
    }
  }

  // A body removed just above still exists until the end of the frame.
  if (curPlayer) {
    if (stunResist < kLowestStunResist) stunResist = kLowestStunResist;
    // The cap applies before the factors: 30 damage gives 3 s, cut to 2, and with stunCoef 1.5 and
    // stunResist -0.5 the stun is 2 * 1.5 * 0.5 = 1.5 s.
    taken.stun = std::min(d * kStunPerDamage, kLongestBaseStun) * stunCoef * (stunResist + 1);
    // The new stun replaces what was left of the last one, even if that was longer.
    World::RequireOn<Controll>(*curPlayer).stun = taken.stun;
    if (!BeingRemoved()) events.push_back({.kind = BattleEvent::Kind::Stunned, .on = curPlayer, .amount = taken.stun});
    if (curPlayer == playerHero) events.push_back({.kind = BattleEvent::Kind::Shake, .amount = d * kShakePerDamage});
  }
  // Drawn last, so a revive within this hit already shows as a refilled bar.
  if (hpBar) hpBar->SetLocalScale({hp * coefHp, 1, 1});
  return taken;
}

void Stats::RestoreHp(float rest) {
  BattleEvents events;
  Heal(rest, events);
  ShowBattleEvents(GetWorld(), events);
}

void Stats::Heal(float rest, BattleEvents& events) {
  // At full health nothing is shown, and hp above the maximum is brought down to it.
  if (!(hp < maxHp)) {
    hp = maxHp;
    return;
  }
  // The number shows the whole heal, not the part that fits: 10 hp at 95 of 100 shows 10 and adds
  // 5.
  if (rest > kHealNumberAbove)
    events.push_back({.kind = BattleEvent::Kind::HealNumber,
                      .on = Object().Ref(),
                      .at = curPlayer->Position() + kHealNumberOffset,
                      .amount = rest});
  hp = std::min(hp + rest, maxHp);
  if (hpBar) hpBar->SetLocalScale({hp * coefHp, 1, 1});
}

void Stats::Revive() {
  BattleEvents events;
  Resurrect(events);
  ShowBattleEvents(GetWorld(), events);
}

// Refills hp without touching the bar, and needs curPlayer to be alive because the effect is
// placed on it.
void Stats::Resurrect(BattleEvents& events) {
  hp = maxHp;
  World& world = GetWorld();
  // The burst comes at once: its particles draw from the random source before the rest of a hit.
  ObjectRef effect =
      world.Instantiate(world.Require(objects::effectRevive), curPlayer->Position(), Object().Rotation());
  world.SendMessage(effect, "DoScript", curPlayer);
  events.push_back({.kind = BattleEvent::Kind::Callout, .on = curPlayer, .text = "revive"});
}

void Stats::StartDeath() {
  World& world = GetWorld();
  // Only bots are reported here; the hero's death reaches the arena through Defeat in TakeDamage.
  if (Object().Name() != kHeroName) RequireArena(world).BotFell();
  // The bar's root is two levels above the scale object.
  if (hpBar)
    if (GameObject* frame = hpBar->ParentPtr())
      if (GameObject* barRoot = frame->ParentPtr()) world.Destroy(barRoot->Ref());
  const std::vector<ObjectRef> parts = Object().Children();
  for (const ObjectRef& c : parts) {
    GameObject* part = c.Get();
    if (!part) continue;
    if (part->Name() != "_BodyMain") {
      world.Destroy(c, kLimbsVanishAfter);
      // Without the anchor fix and the hinge the limb is no longer held to the body, so it drifts
      // off until it vanishes.
      if (auto* fix = part->GetComponent<bodyPointFix>()) world.Destroy(*fix);
      if (auto* hinge = part->GetComponent<HingeJoint2D>()) world.Destroy(*hinge);
    } else {
      // Let go while the body still exists, since the body is removed next.
      if (auto* controll = part->GetComponent<Controll>()) controll->ReleaseWeapon();
      world.Destroy(c);
    }
  }
  // Only the component goes, not the fighter's root. From here BeingRemoved is true, which makes
  // TakeDamage ignore further hits in this frame.
  world.Destroy(*this);
}

void Stats::AddVelocity(Vec2 velo) {
  GameObject& body = *curPlayer;
  // Body and held weapon are pushed separately: an impulse of 10 gives the body 5 and the weapon
  // 4.
  World::RequireOn<RigidBody2D>(body).AddImpulse(velo * kBodyKnockBack);
  if (auto* controll = body.GetComponent<Controll>())
    if (controll->weapon)
      if (RigidBody2D* wb = controll->weapon->Body()) wb->AddImpulse(velo * kWeaponKnockBack);
}

void Stats::DisarmCharacter() {
  BattleEvents events;
  Disarm(events);
  ShowBattleEvents(GetWorld(), events);
}

bool Stats::Disarm(BattleEvents& events) {
  Controll& controll = World::RequireOn<Controll>(*curPlayer);
  // Read before the release, so the result tells whether there was a weapon to lose.
  const bool armed = static_cast<bool>(controll.weapon);
  controll.ReleaseWeapon();
  if (armed) events.push_back({.kind = BattleEvent::Kind::Callout, .on = curPlayer, .text = "disarm"});
  return armed;
}

void Stats::SetHpBar(ObjectRef hb) {
  // The first bar given is kept, but the maximum is fixed again on each call.
  if (!hpBar) hpBar = hb;
  SetHpMax();
}

// Makes the current hp the full bar: at 50 hp coefHp is 0.02, so 25 hp later draws at scale 0.5.
void Stats::SetHpMax() {
  // A fighter without health would make the bar's scale undefined.
  coefHp = hp > 0 ? 1 / hp : 0;
  maxHp = hp;
}

// Unlike SetHpMax, this leaves coefHp and so the bar's scale per hp as they were.
void Stats::SetMaxHp() { maxHp = hp; }

// Expects a fighter at full health, because the sum becomes the maximum: 40 of 100 hp plus 10
// would make it 50.
void Stats::AddHpBonus(float bonus) {
  hp += bonus;
  SetHpMax();
}

// Call once per fighter: hp, stunResist and speed are added to, so a second call would count them
// twice, while the revive chance and regeneration are overwritten. Level 3 in hp adds 30, and
// level 10 in stun adds -0.3, which leaves 70% of a stun when stunResist began at 0.
void Stats::TakeSkills(Controll& body) {
  ProfileStore& profile = GetWorld().profile();
  const int hpLevel = keys::maxHp.Get(profile);
  hp += static_cast<float>(
      FitStored(std::int64_t{hpLevel} * kSkillHpPerLevel, keys::maxHp.Name(), hpLevel, "the hp skill bonus"));
  SetHpMax();
  stunResist += static_cast<float>(keys::stunLess.Get(profile)) * kSkillStunResistPerLevel;
  body.speed += static_cast<float>(keys::speed.Get(profile)) * kSkillSpeedPerLevel;
  chanceRevive = static_cast<float>(keys::chanceRevive.Get(profile));
  regenHp = static_cast<float>(keys::regenHp.Get(profile));
}

}  // namespace tf

#include "battle/BOT.h"

#include "battle/BotMovePivot.h"
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {
struct DifficultyRow {
  int rndActionMin, rndActionMax;
  float atkActionDelay, moveActionDelay;
};
// Row d is Difficult d. The upper bound of the draw is excluded, so the mix of decisions is
// rest (negative), attack (0), wander (1) and stand (2 or more) in these proportions.
constexpr DifficultyRow kDifficulty[] = {
    {-3, 5, 3.0f, 2.5f}, {-3, 5, 2.0f, 2.5f}, {-2, 5, 2.0f, 2.0f}, {-1, 4, 1.0f, 2.0f},
    {-1, 3, 1.0f, 2.0f}, {-1, 3, 1.5f, 1.8f}, {-1, 2, 2.5f, 1.5f}, {0, 2, 3.0f, 1.5f},
    {0, 2, 4.0f, 1.5f},  {0, 2, 5.0f, 1.7f},  {0, 1, 1.0f, 1.5f},
};

constexpr int kActionFetch = -100;
constexpr int kActionThrew = -1;
constexpr int kActionAttack = 0;
constexpr int kActionWander = 1;

constexpr float kNobodyNearer = 999.01f;  // a target farther than this is never chosen
constexpr float kDistanceClockRate = 3;   // the distance is measured every third of a second
constexpr float kWeaponChoiceTime = 10;   // seconds before another free weapon is chosen
constexpr float kStuckCheckTime = 0.7f;
constexpr float kStuckDistance = 1;
constexpr float kHeavyMass = 1, kLightMass = 0.5f;
constexpr int kDropLotteryEnd = 11;  // rand(0, 11); 0 may throw
constexpr int kNoDrop = 10;
constexpr float kThrowRange = 27, kHitRange = 15.1f;
constexpr float kMinThrowSpeed = 1, kMinThrowDistance = 22;
constexpr float kThrowSpeed = 20;
constexpr float kChaseTimer = 0.4f;  // keeps the pivot facing the target
}  // namespace

Controll& BOT::Control() const { return World::RequireOn<Controll>(Object()); }

BotMovePivot& BOT::Pivot() const { return World::RequireOn<BotMovePivot>(*movePivot); }

const std::vector<ObjectRef>& BOT::Players() const {
  if (auto* mc = static_cast<MainConfig*>(mainConfig_.value.GetBase())) return mc->players;
  return players;
}

void BOT::Start() {
  World& w = GetWorld();
  GameObject& body = Object();
  MainConfig& mc = w.Require<MainConfig>(objects::MainConfig);
  mainConfig_.value = mc.RefBase();
  players = mc.players;

  Controll& control = Control();
  speed = control.speed;
  control.bot = true;

  GameObject& pivotTemplate = *movePivot;
  movePivot = w.Instantiate(movePivot, body.Position(), pivotTemplate.Rotation());
  Pivot().SetParent(body.Ref());

  rb2D = CompRef<RigidBody2D>(World::RequireOn<RigidBody2D>(body).RefBase());
  SetBotDifficult(Difficult);
  FindTarget();

  if (skinNum >= 1) control.SetSkin(skinNum);
}

void BOT::SetBotDifficult(int dif) {
  Difficult = dif;
  if (dif < 0 || dif >= static_cast<int>(std::size(kDifficulty))) return;  // template values stay
  const DifficultyRow& row = kDifficulty[dif];
  rndActionMin = row.rndActionMin;
  rndActionMax = row.rndActionMax;
  atkActionDelay = row.atkActionDelay;
  moveActionDelay = row.moveActionDelay;
}

void BOT::FindTarget() {
  players = Players();
  Vec3 here = Object().Position();
  float best = kNobodyNearer;
  for (const ObjectRef& entry : players) {
    GameObject* other = entry.Get();
    if (!other) continue;
    float d = Distance(other->Position(), here);
    if (d < best && other != &Object()) {
      targetPlayer = entry;
      Pivot().target = entry;
      best = d;
    }
  }
}

void BOT::FindFreeWeapon() {
  World& w = GetWorld();
  if (Control().weapon) return;
  std::vector<ObjectRef> free = w.FindWithTag("WeaponFree");
  int n = static_cast<int>(free.size());
  if (n == 0) return;
  targetWeapon = free[w.rand(0, n)];
  // A second, independent draw picks the weapon actually headed for.
  const ObjectRef& heading = free[w.rand(0, n)];
  wayPos = (heading->Position() - Object().Position()).xy();
}

void BOT::WeaponToTarget() {
  Controll& control = Control();
  GameObject* weapon = control.weapon.Get();
  if (!weapon || !targetPlayer) return;  // disarmed during the attack, or the target fell
  RigidBody2D& weaponBody = World::RequireOn<RigidBody2D>(*weapon);
  float v = weaponBody.Velocity().Length();
  if (v <= kMinThrowSpeed || distance <= kMinThrowDistance) return;
  Vec2 dir = (targetPlayer->Position() - Object().Position()).xy();
  weaponBody.SetVelocity({0, 0});
  dir = ClampProportional(dir, 1);
  action = kActionThrew;
  rb2D->SetMass(kLightMass);
  weaponBody.SetVelocity(dir * kThrowSpeed);
  timerAction = 0;
  control.ReleaseWeapon();
}

void BOT::MoveCharacter(Vec2 move) { Control().MovePlayer(move); }

void BOT::Update() {
  World& w = GetWorld();
  GameObject& body = Object();
  float dt = w.time().deltaTime;
  // Keep the dump's copy in step with the manager's list (its slots are repaired in battle).
  if (players != Players()) players = Players();

  timerDist -= kDistanceClockRate * dt;
  timerAction -= dt;
  timerWeapon -= dt;

  if (timerDist < 0) {
    timerDist = 1;
    if (GameObject* t = targetPlayer.Get()) distance = Distance(t->Position(), body.Position());
  }

  if (timerAction < 0) {
    // A fallen target leaves the handle empty; whatever this decision draws, the bot turns to
    // whoever is left (an attacker at the top difficulty would otherwise never look again).
    if (!targetPlayer) FindTarget();
    action = w.rand(rndActionMin, rndActionMax);
    if (Control().weapon) {
      targetWeapon = {};
    } else {
      action = kActionFetch;
      if (!targetWeapon || timerWeapon < 0) {
        FindFreeWeapon();
        timerWeapon = kWeaponChoiceTime;
      }
    }
    oldPosTimer = kStuckCheckTime;
    oldPos = body.Position();
    if (action >= 0) rb2D->SetMass(kHeavyMass);
    if (action < 0) {
      timerAction = w.randf(moveActionDelay / 3, moveActionDelay);
      rb2D->SetMass(kLightMass);
    }
    if (action == kActionAttack) {
      timerAction = w.randf(atkActionDelay * 0.5f, atkActionDelay);
      int r = w.rand(0, kDropLotteryEnd);
      rndDropHit = CanDropWeapon ? r : kNoDrop;
    }
    if (action >= kActionWander) {
      FindTarget();
      timerAction = w.randf(0.2f, moveActionDelay * 0.5f);
      float x = w.randf(-1, 1);
      float y = w.randf(-1, 1);
      float scale = w.randf(0.1f, 1);
      wayPos = Vec2{x, y} * scale;
    }
  }

  wayPos = ClampProportional(wayPos, 1);

  if (action == kActionWander || action == kActionFetch) {
    oldPosTimer -= dt;
    if (oldPosTimer < 0) {
      // oldPos stays the decision point, so a stuck bot reverses every 0.7 seconds.
      if (Distance(body.Position(), oldPos) < kStuckDistance) wayPos = wayPos * -1.0f;
      oldPosTimer = kStuckCheckTime;
    }
    MoveCharacter(wayPos);
  } else if (action == kActionAttack) {
    float range = rndDropHit == 0 ? kThrowRange : kHitRange;
    if (distance < range)
      WeaponToTarget();
    else
      Pivot().timer = kChaseTimer;
    wayPos = (pivotMove->Position() - body.Position()).xy();
    MoveCharacter(wayPos);
  }
}

}  // namespace tf

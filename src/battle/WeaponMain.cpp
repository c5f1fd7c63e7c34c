#include "battle/WeaponMain.h"

#include "battle/HitRule.h"
#include "battle/MainConfig.h"
#include "platform/base/Errors.h"
#include "platform/draw/Render.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace tf {

namespace {
constexpr float kCritBonus = 1.5f;  // added to every weapon's critical multiplier
constexpr float kAuraDelay = 1;     // seconds before the element auras are attached
constexpr float kAuraDone = -500;
constexpr float kHitCooldown = 0.5f;  // after any contact
constexpr float kHitEffectShort = 0.1f, kHitEffectLong = 0.5f;
constexpr float kHitEffectOff = -11, kHitEffectCut = -15;
constexpr float kLastPlayerKept = 2;    // seconds a released weapon stays dangerous
constexpr Vec3 kEffectLocal{0, -1, 0};  // the striking end of every weapon
constexpr float kPitchMin = 0.79f, kPitchMax = 1.15f;
constexpr float kStunAura = 1.5f, kDisarmAura = 15;
constexpr int kFirstPlaceWithoutHitEffects = 19, kLastPlaceWithoutHitEffects = 23;

RigidBody2D& BodyOf(GameObject& o) {
  RigidBody2D* b = o.Body();
  if (!b) Stop(o.Path() + " has no rigid body");
  return *b;
}

// Whether the handle was ever pointed at an object, which may be gone by now.
bool WasSet(const ObjectRef& r) { return !r.SameSlot(ObjectRef{}); }

}  // namespace

void WeaponMain::Start() {
  World& world = GetWorld();
  SceneNo = world.ActiveScenePlace();
  timerEffectApply = kAuraDelay;
  critDamage += kCritBonus;

  GameObject* spriteSource = &Object();
  for (const ObjectRef& c : Object().Children()) {
    GameObject* child = c.Get();
    if (!child) continue;
    const std::string& n = child->Name();
    if (n == "freeWeapon")
      freeWeapon = c;
    else if (n == "effectHitWeapon")
      hitEffect = c;
    else if (n == "weap2")
      spriteSource = child;
    else if (n == "Smoke") {
      auto* smoke = child->GetComponent<ParticleSystem>();
      auto* sr = spriteSource->GetComponent<SpriteRenderer>();
      if (smoke && sr) smoke->texture = sr->sprite;
    }
  }
  StopEffect();

  dmgText = world.Require(objects::dmgText);
  const MainConfig& manager = world.Require<MainConfig>(objects::MainConfig);
  if (manager.players.empty()) Stop(manager.Object().Path() + ": players is empty");
  playerHero = manager.players.front();
}

void WeaponMain::Update() {
  World& world = GetWorld();
  const float dt = world.time().deltaTime;
  timerHitEffect -= dt;
  timerDamage -= dt;
  timerEffectApply -= dt;

  if (timerEffectApply < 0 && timerEffectApply > -100) {
    timerEffectApply = kAuraDone;
    auto attach = [&](const char* aura) {
      ObjectRef copy = world.Instantiate(world.Require(aura), Object().Position(), Object().Rotation(), Object().Ref());
      copy->SetLocalPosition(kEffectLocal);
    };
    if (fireDamage > 0) attach("fireWeapon");
    if (stunCoeficient > kStunAura) attach("electicWeapon");
    if (chanceDisarm > kDisarmAura) attach("sunWeapon");
  }

  if (timerHitEffect < 0 && timerHitEffect > -10) {
    StopEffect();
    timerHitEffect = kHitEffectOff;
  }

  auto* cord = Object().GetComponent<LineRenderer>();
  if (player) {
    if (freeWeapon) freeWeapon->SetActive(false);
    if (cord) {
      cord->SetEnabled(true);
      cord->SetPosition(0, Object().Position());
      cord->SetPosition(1, player->Position());
    }
  } else if (cord) {
    cord->SetEnabled(false);
  }

  // A holder that died leaves a handle to a body that is gone: the weapon is harmless at once
  // and shows itself free once the time is up, as after any release.
  if (player || !WasSet(lastPlayer)) {
    timerLastPlayer = kLastPlayerKept;
  } else {
    timerLastPlayer -= dt;
    if (timerLastPlayer < 0) {
      lastPlayer = {};
      if (freeWeapon) freeWeapon->SetActive(true);
    }
  }
}

void WeaponMain::StartEffect() {
  if (SceneNo >= kFirstPlaceWithoutHitEffects && SceneNo <= kLastPlaceWithoutHitEffects) return;
  GameObject* fx = hitEffect.Get();
  if (!fx) return;
  // Shown again below, which restarts its particles.
  fx->SetActive(false);
  fx->SetParent(Object().Ref());
  fx->SetLocalPosition(kEffectLocal);
  fx->SetActive(true);
}

void WeaponMain::StopEffect() {
  if (GameObject* fx = hitEffect.Get()) fx->SetParent({});
}

void WeaponMain::SetPlayer(ObjectRef pl) {
  player = pl;
  lastPlayer = pl;
}

void WeaponMain::Release(ObjectRef keptBy) {
  player = keptBy;
  // By its name: the pick-up looks back at the weapon it lies on.
  Object().AddComponentByTypeName("OnWeapon");
}

void WeaponMain::OnCollisionEnter2D(const Collision2D& collision) {
  World& world = GetWorld();
  StartEffect();
  timerHitEffect = kHitEffectShort;
  if (timerDamage >= 0) return;

  RigidBody2D& body = BodyOf(Object());
  auto* sound = Object().GetComponent<AudioSource>();
  if (sound) sound->volume = 1;

  GameObject* touched = collision.gameObject.Get();
  const std::string tag = touched ? touched->Tag() : std::string();
  // Whatever happens below, the next contact waits for the cooldown.
  struct Cooldown {
    float& timer;
    ~Cooldown() { timer = kHitCooldown; }
  } cooldown{timerDamage};

  if (tag == "Hero" || tag == "ForHit") {
    if (!lastPlayer) return;
    if (touched->Parent() == lastPlayer->Parent()) {
      // The weapon touched its own fighter.
      timerHitEffect = kHitEffectCut;
      StopEffect();
      return;
    }
    BattleEvents events;
    // A piece of a fighter that is gone: no hit, as on any other surface (the cooldown still runs).
    if (!ResolveHit(world,
                    {.weapon = Object().Ref(),
                     .attackerBody = lastPlayer,
                     .hero = playerHero,
                     .struckPart = touched->Ref(),
                     .damageNumber = dmgText,
                     .weaponName = weaponName,
                     .velocity = body.Velocity(),
                     .damage = damage,
                     .chanceCrit = chanceCrit,
                     .critDamage = critDamage,
                     .stunCoeficient = stunCoeficient,
                     .chanceDisarm = chanceDisarm,
                     .lifeSteal = lifeSteal,
                     .fireDamage = fireDamage},
                    events))
      return;
    timerHitEffect = kHitEffectLong;
    ShowBattleEvents(world, events);
  } else if (tag == "Weapon") {
    // A clash.
    ShowBattleEvents(
        world, {{.kind = BattleEvent::Kind::Sound, .on = Object().Ref(), .pitch = world.randf(kPitchMin, kPitchMax)}});
  }
}

}  // namespace tf

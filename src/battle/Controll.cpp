#include "battle/Controll.h"

#include <cstdint>

#include "platform/draw/Render.h"
#include "platform/scene/FieldByName.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "platform/store/Saturate.h"
#include "profile/Keys.h"
#include "profile/SkinCollector.h"

namespace tf {

namespace {
constexpr float kUnsetLimitVelocity = 999;
constexpr float kStunIndicatorAbove = 0.5f;  // seconds of stun left for the stars to show
constexpr float kSteeringMass = 1;
constexpr float kLimpMass = 0.5f;
constexpr float kSwingReleaseKeep = 0.63f;  // share of the weapon's velocity kept at a release
constexpr float kMoveScale = 10;
constexpr int kTutorialWaitingForRelease = 99;
constexpr int kTutorialReleased = 3;

FighterHealth& HealthOf(const GameObject& body) {
  GameObject* root = body.ParentPtr();
  if (!root) Stop(body.Path() + " is not inside a fighter root");
  auto* health = root->GetComponent<FighterHealth>();
  if (!health) Stop(fmt_missing_component("Stats", *root));
  return *health;
}

void DressChildren(const GameObject& part, const Sprite& sprite) {
  for (const ObjectRef& c : part.Children())
    if (GameObject* child = c.Get())
      if (auto* sr = child->GetComponent<SpriteRenderer>()) sr->sprite = sprite;
}
}  // namespace

Vec2 ClampProportional(Vec2 v, float L) {
  if (v.x > L) v = {L, v.y * L / v.x};
  if (v.x < -L) v = {-L, v.y * (-L) / v.x};
  if (v.y > L) v = {v.x * L / v.y, L};
  if (v.y < -L) v = {v.x * (-L) / v.y, -L};
  return v;
}

void Controll::Start() {
  if (limitVelocity == 0) limitVelocity = kUnsetLimitVelocity;
  if (auto* rb = Object().GetComponent<RigidBody2D>()) rb2D = RefTo(*rb);
  if (ObjectRef b = Object().FindLastChild("bashEffect")) bashEffect = b;
  if (bot) return;
  ButtonReleaseWeap = GetWorld().Require(objects::ButtonReleaseWeap);
  ButtonReleaseWeap->SetActive(false);
  SetSkin(keys::curSkin.Get(GetWorld().profile()));
  SetCharStats();
}

void Controll::SetSkin(int skn) {
  SkinCollector& skins = GetWorld().Require<SkinCollector>(objects::SkinCollector);
  skins.RequireSkin(skn);
  const auto k = static_cast<size_t>(skn);
  HealthOf(Object()).AddHpBonus(static_cast<float>(skins.hpBonus[k]));
  World::RequireOn<SpriteRenderer>(Object()).sprite = skins.body[k];
  for (const ObjectRef& c : Object().ParentPtr()->Children()) {
    GameObject* part = c.Get();
    if (!part) continue;
    if (part->Name() == "FOOT")
      DressChildren(*part, skins.leg[k]);
    else if (part->Name() == "HAND")
      DressChildren(*part, skins.hand[k]);
    else if (part->Name() == "HEAD")
      DressChildren(*part, skins.head[k]);
  }
}

void Controll::SetCharStats() { HealthOf(Object()).TakeSkills(*this); }

void Controll::SetWeapon(ObjectRef gg) {
  weapon = gg;
  if (!bot && ButtonReleaseWeap) ButtonReleaseWeap->SetActive(true);
}

void Controll::ReleaseWeapon() {
  if (!weapon) return;
  World::RequireOn<DistanceJoint2D>(*weapon).SetEnabled(false);
  // The second tutorial waits for the player to let go, then keeps the weapon from being
  // picked up again until it says so.
  ObjectRef keptBy;
  if (GetWorld().ActiveSceneName() == "2")
    if (ObjectRef cam = GetWorld().MainCamera())
      if (Component* tutorial = cam->GetComponentByTypeName("TUTORIAL2")) {
        int* step = FieldByName<int>(*tutorial, "step");
        if (step && *step == kTutorialWaitingForRelease) {
          *step = kTutorialReleased;
          keptBy = weapon;
        }
      }
  GetWorld().SendMessage(weapon, "Release", keptBy);
  weapon = {};
  if (!bot && ButtonReleaseWeap) ButtonReleaseWeap->SetActive(false);
}

void Controll::MovePlayer(Vec2 move) {
  if (!(stun < 0)) return;
  const float t = GetWorld().time().fixedDeltaTime;
  rb2D->SetVelocity({move.x * speed * t * kMoveScale, move.y * speed * t * kMoveScale});
}

void Controll::StartFight() { startFight = true; }

void Controll::FixedUpdate() {
  if (!startFight) return;
  World& world = GetWorld();
  if (stun >= 0) {
    stun -= world.time().fixedDeltaTime;
    if (stun > kStunIndicatorAbove && bashEffect) bashEffect->SetActive(true);
  } else if (bashEffect) {
    bashEffect->SetActive(false);
  }

  RigidBody2D& body = *rb2D;
  if (!bot) {
    if (world.input().secondaryHeld) ReleaseWeapon();
    const float h = world.input().horizontal;
    const float v = world.input().vertical;
    if (h != 0 || v != 0) {
      MovePlayer({h, v});
      body.SetMass(kSteeringMass);
      massLow = 1;
    } else if (massLow == 1) {
      // The swing release: the body is flung after its weapon.
      if (weapon)
        if (RigidBody2D* wb = weapon->Body()) {
          wb->SetVelocity(wb->Velocity() * kSwingReleaseKeep);
          body.SetVelocity(wb->Velocity());
        }
      massLow = 0;
      body.SetMass(kLimpMass);
    }
  }

  body.SetVelocity(ClampProportional(body.Velocity(), limitVelocity));
}

}  // namespace tf

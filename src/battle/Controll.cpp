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

// Puts the sprites of skin `k` on the fighter whose body is `body`; the hp bonus is not touched.
void Dress(GameObject& body, const SkinCollector& skins, size_t k) {
  World::RequireOn<SpriteRenderer>(body).sprite = skins.body[k];
  for (const ObjectRef& c : body.ParentPtr()->Children()) {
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

bool Complete(const SkinCollector& skins, int k) {
  const auto has = [k](size_t n) { return k >= 0 && static_cast<size_t>(k) < n; };
  return has(skins.head.size()) && has(skins.body.size()) && has(skins.hand.size()) && has(skins.leg.size());
}

// Two skins that a glance cannot tell apart: the same body or the same head.
bool LookAlike(const SkinCollector& skins, int a, int b) {
  const auto k = static_cast<size_t>(a), l = static_cast<size_t>(b);
  return skins.body[k].id == skins.body[l].id || skins.head[k].id == skins.head[l].id;
}

// Whether the fighter of `body` wears the body or the head of skin `k` now.
bool Wears(const GameObject& body, const SkinCollector& skins, int k) {
  const auto i = static_cast<size_t>(k);
  if (auto* sr = body.GetComponent<SpriteRenderer>(); sr && sr->sprite.id == skins.body[i].id) return true;
  if (ObjectRef head = body.ParentPtr()->FindChild("HEAD"))
    for (const ObjectRef& c : head->Children())
      if (auto* sr = c->GetComponent<SpriteRenderer>(); sr && sr->sprite.id == skins.head[i].id) return true;
  return false;
}

// The skin the hero wears: its own once it has dressed, else the one it will put on.
int HeroSkin(World& world) {
  if (ObjectRef hero = world.Find(objects::HERO))
    if (ObjectRef body = hero->FindLastChild("_BodyMain"))
      if (auto* c = body->GetComponent<Controll>(); c && !c->bot && c->skinWorn >= 0) return c->skinWorn;
  return keys::curSkin.Get(world.profile());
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
  if (bot) {
    DressApart();
    return;
  }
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
  Dress(Object(), skins, k);
  skin = skinWorn = skn;
  if (bot) {
    DressApart();
    return;
  }
  // The hero changed clothes: a bot already dressed like it changes too.
  for (const ObjectRef& part : GetWorld().FindWithTag("Hero"))
    if (auto* other = part->GetComponent<Controll>(); other && other->bot) other->DressApart();
}

void Controll::DressApart() {
  if (!bot || !Object().ParentPtr()) return;
  World& world = GetWorld();
  ObjectRef catalogue = world.Find(objects::SkinCollector);
  auto* skins = catalogue ? catalogue->GetComponent<SkinCollector>() : nullptr;
  const int hero = skins ? HeroSkin(world) : -1;
  if (!skins || !Complete(*skins, hero)) return;
  if (!Wears(Object(), *skins, hero)) return;
  // Only the looks change: the hp bonus stays that of the skin the bot was given, and no draw
  // of the random source is made, so the battle plays as it would have.
  const int count = skins->SkinCount();
  for (int step = 1; step < count; ++step) {
    const int other = (hero + step) % count;
    if (!Complete(*skins, other) || LookAlike(*skins, other, hero)) continue;
    Dress(Object(), *skins, static_cast<size_t>(other));
    skinWorn = other;
    return;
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

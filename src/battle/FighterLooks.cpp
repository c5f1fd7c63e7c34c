/*
 * Adds copied rims and a marker to a fighter when it starts, holds its parts in their placed pose
 * until the fight begins, and bobs objects on a sine wave. The components share no state. The hold
 * saves each part's gravity and pose in Start, reapplies the pose on later steps and frames, and
 * watches the body's Controll to know when to let go.
 */
#include "battle/FighterLooks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "battle/Controll.h"
#include "platform/base/Errors.h"
#include "platform/draw/Render.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace tf {

namespace {
// The object that draws a part: the part itself, or its first child with a sprite.
GameObject* SpriteHolder(GameObject& part) {
  if (part.GetComponent<SpriteRenderer>()) return &part;
  for (const ObjectRef& c : part.Children())
    if (GameObject* child = c.Get(); child && child->GetComponent<SpriteRenderer>()) return child;
  return nullptr;
}

ObjectRef ShownCopy(World& world, const ObjectRef& original, GameObject& parent, Vec3 local) {
  ObjectRef copy = world.Instantiate(original, parent.Position(), parent.Rotation(), parent.Ref());
  copy->SetLocalPosition(local);
  copy->SetLocalRotation(Quat{});
  copy->SetActive(true);
  return copy;
}
}  // namespace

void fighterOutline::Start() {
  if (parts.size() != rims.size())
    Stop(fmt::format("parts and rims must be as long as each other, but hold {} and {}", parts.size(), rims.size()));
  World& world = GetWorld();
  const std::vector<ObjectRef> children = Object().Children();
  for (const ObjectRef& c : children) {
    GameObject* part = c.Get();
    if (!part) continue;
    for (size_t i = 0; i < parts.size() && i < rims.size(); ++i) {
      if (part->Name() != parts[i] || !rims[i]) continue;
      GameObject* holder = SpriteHolder(*part);
      if (!holder) continue;
      ObjectRef rim = ShownCopy(world, rims[i], *holder, {0, 0, 0});
      // The alphas multiply: a side alpha of 0.5 on a rim of 0.8 draws at 0.4.
      if (auto* sr = rim->GetComponent<SpriteRenderer>())
        sr->color = {color.r, color.g, color.b, color.a * sr->color.a};
    }
  }
  if (!marker) return;
  if (ObjectRef body = Object().FindLastChild("_BodyMain"))
    if (ObjectRef bar = body->FindChild("HpBar"))
      ShownCopy(world, marker, *bar, {markerAt.x, markerAt.y, 0})->SetName("heroMarker");
}

void startPoseHold::Start() {
  if (!holding) return;
  for (const ObjectRef& c : Object().Children())
    if (GameObject* part = c.Get())
      if (auto* rb = part->GetComponent<RigidBody2D>()) {
        // The gravity scale has to be saved before the next line zeroes it, or Release would give
        // back 0.
        parts_.value.push_back({c, rb->gravityScale, part->Position(), part->Rotation()});
        rb->SetGravityScale(0);
      }
  Pin();
}

void startPoseHold::Pin() {
  for (const Part& p : parts_.value)
    if (GameObject* part = p.part.Get()) {
      part->SetPosition(p.position);
      part->SetRotation(p.rotation);
      if (auto* rb = part->GetComponent<RigidBody2D>()) {
        rb->SetVelocity({0, 0});
        rb->SetAngularVelocity(0);
      }
    }
}

void startPoseHold::FixedUpdate() {
  if (!holding) return;
  timer += GetWorld().time().fixedDeltaTime;
  ObjectRef body = Object().FindLastChild("_BodyMain");
  auto* controll = body ? body->GetComponent<Controll>() : nullptr;
  // A missing body or Controll also ends the hold, at the first physics step, so the parts cannot
  // hang forever.
  if (!controll || controll->startFight || timer > holdAtMost) {
    Release();
    return;
  }
  Pin();
}

void startPoseHold::Update() {
  if (holding) Pin();
}

void startPoseHold::Release() {
  holding = false;
  // Parts removed during the hold are skipped; the others start falling from rest, since Pin
  // cleared their speeds.
  for (const Part& p : parts_.value)
    if (GameObject* part = p.part.Get())
      if (auto* rb = part->GetComponent<RigidBody2D>()) rb->SetGravityScale(p.gravityScale);
  parts_.value.clear();
}

void bobY::Start() { baseY_.value = Object().LocalPosition().y; }

void bobY::Update() {
  constexpr float kTurn = 6.28318531f;
  timer += GetWorld().time().deltaTime;
  Vec3 p = Object().LocalPosition();
  // Measured from the saved base, not the current y, so the bob never drifts. With height 0.1 and
  // period 1, a timer of 0.25 gives a sine of 1 and y is the base plus 0.1. The floor of 0.01
  // keeps a zero period from dividing by zero.
  p.y = baseY_.value + height * std::sin(kTurn * timer / std::max(period, 0.01f));
  Object().SetLocalPosition(p);
}

}  // namespace tf

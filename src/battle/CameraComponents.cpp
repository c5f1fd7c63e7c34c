/*
 * Eases the camera towards the hero and jolts it sideways on request. ShakeMainCamera hands a
 * strength to CameraShake, whose Update moves the camera while that strength lasts. The jolts are
 * never undone there: the follow step in LateUpdate works from wherever the camera stands and
 * draws it back.
 */
#include "battle/CameraComponents.h"

#include <algorithm>

#include "platform/scene/World.h"

namespace tf {

namespace {
constexpr float kView = 45;
constexpr float kCatchUpDistance = 1.5f;  // the catch-up rate is distance / 1.5 per second
constexpr float kMaxShake = 0.55f;
constexpr float kShakeFade = 0.9f;  // amplitude lost per second
constexpr float kShakeJumpEvery = 0.03f;
}  // namespace

void ShakeMainCamera(World& world, float strength) {
  ObjectRef cam = world.MainCamera();
  if (!cam) Stop("no main camera to shake");
  World::RequireOn<CameraShake>(*cam).ShakeCamera(strength);
}

void CameraMovement::FieldView(float) { view = kView; }

void CameraMovement::Start() {
  view = kView;
  posCorrection = Object().Position() - hero->Position();
}

void CameraMovement::LateUpdate() {
  GameObject* followed = hero.Get();
  if (!followed) return;
  GameObject& cam = Object();
  const Vec3 target = followed->Position() + posCorrection;
  speed = Distance(target, cam.Position()) / kCatchUpDistance;
  // The step grows with the square of the distance: 3 units away at 0.02 s gives speed 2, t 0.04
  // and a move of 0.12. The cap at 1 prevents overshooting on long frames.
  const float t = std::min(GetWorld().time().deltaTime * speed, 1.0f);
  Vec3 p = Lerp(cam.Position(), target, t);
  if (p.x > maxX)
    p.x = maxX;
  else if (p.x < minX)
    p.x = minX;
  if (p.y > maxY)
    p.y = maxY;
  else if (p.y < minY)
    p.y = minY;
  cam.SetPosition(p);
}

// A new shake replaces the current one, even a stronger one. At the cap of 0.55 it fades out in
// about 0.6 seconds.
void CameraShake::ShakeCamera(float strange) { shakeStrange = std::min(strange, kMaxShake); }

void CameraShake::Update() {
  const float dt = GetWorld().time().deltaTime;
  shakeStrange -= kShakeFade * dt;
  if (shakeStrange > 0) {
    timer -= dt;
    if (timer < 0) {
      timer = kShakeJumpEvery;
      side = 1 - side;
      Object().Translate(Object().Right() * (side == 1 ? -shakeStrange : shakeStrange), Space::World);
    }
  }
}

}  // namespace tf

/*
 * Small per-frame motions for fighters and scenery: each Update changes its own object's transform
 * or line, and the components share no state.
 */
#include "battle/MotionComponents.h"

#include "platform/draw/Render.h"
#include "platform/scene/World.h"

namespace tf {

namespace {
constexpr float kSpinDegreesPerSecond = 300;
constexpr float kTrailCatchUp = 3;  // lerp factor per second of frame time
constexpr Vec3 kScreenAxis{0, 0, 1};
}  // namespace

void bodyPointFix::Update() {
  GameObject* p = pivot.Get();
  if (!p) return;
  const Vec3 anchor = p->Position();
  const Vec3 drift = anchor - Object().Position();
  // Only x and y count towards the drift, compared as squares, yet the move back copies the
  // anchor's z too.
  if (maxDrift > 0 && drift.x * drift.x + drift.y * drift.y <= maxDrift * maxDrift) return;
  Object().SetPosition(anchor);
}

void lineRenderPivots::Update() {
  auto& line = World::RequireOn<LineRenderer>(Object());
  line.SetPosition(0, a->Position());
  line.SetPosition(1, b->Position());
}

void rotateZ::Update() {
  Object().Rotate(kScreenAxis, kSpinDegreesPerSecond * GetWorld().time().deltaTime, Space::World);
}

void rotatePingPongZ::Update() {
  const float dt = GetWorld().time().deltaTime;
  if (side == 1) timer -= dt;
  if (side == 0) timer += dt;
  if (timer > maxTime) {
    timer = maxTime;
    side = 1;
  }
  if (timer < 0) {
    timer = 0;
    side = 0;
    return;
  }
  // The turn rate is speed times timer: with speed 30 and maxTime 2 it climbs to 60 degrees per
  // second, reverses there and slows to 0.
  const float turn = speed * dt * timer;
  Object().Rotate(kScreenAxis, side == 1 ? turn : -turn, Space::World);
}

void lerpVector3::Update() {
  GameObject* bar = mainHpBar.Get();
  if (!bar) return;
  // A frame of 0.02 s gives 0.06, so the bar closes 6% of the remaining gap.
  const float t = GetWorld().time().deltaTime * kTrailCatchUp;
  Object().SetLocalScale(Lerp(Object().LocalScale(), bar->LocalScale(), t));
}

}  // namespace tf

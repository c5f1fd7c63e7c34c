/*
 * Runs the tap pop as two steps: Start records the resting scale before shrinking it, because
 * Update measures both turning points against that x, and destroying the component ends the pop.
 */
#include "ui/ButtonClickEffect.h"

#include "platform/scene/World.h"

namespace tf {

namespace {
constexpr float kPressedScale = 0.8f;
constexpr float kOvershoot = 1.1f;
constexpr float kPopSpeed = 1.5f;
}  // namespace

void ButtonClickEffect::Start() {
  GameObject& o = Object();
  start_x = o.LocalScale().x;
  startScale_.value = o.LocalScale();
  o.SetLocalScale(o.LocalScale() * kPressedScale);
  speed = kPopSpeed;
}

void ButtonClickEffect::SetScaleX(float x) {
  const Vec3 start = startScale_.value;
  // Without a usable recorded x all axes get x, which avoids dividing by 0. Otherwise a 2 by 1
  // control at x 1.6 becomes 1.6 by 0.8.
  if (start_x == 0 || start.x != start_x)
    Object().SetLocalScale({x, x, x});
  else
    Object().SetLocalScale(start * (x / start_x));
}

void ButtonClickEffect::Update() {
  GameObject& o = Object();
  float dt = GetWorld().time().deltaTime;
  timer += dt;
  float s = o.LocalScale().x;
  float d = dt * speed;
  if (step == 0) {
    SetScaleX(s + d);
    if (o.LocalScale().x > start_x * kOvershoot) {
      SetScaleX(start_x * kOvershoot);
      step = 1;
    }
  } else if (step == 1) {
    SetScaleX(s - d);
    if (o.LocalScale().x < start_x) {
      SetScaleX(start_x);
      GetWorld().Destroy(*this);
    }
  }
}

}  // namespace tf

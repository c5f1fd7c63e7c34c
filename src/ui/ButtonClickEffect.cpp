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
  o.SetLocalScale(o.LocalScale() * kPressedScale);
  speed = kPopSpeed;
}

void ButtonClickEffect::Update() {
  GameObject& o = Object();
  float dt = GetWorld().time().deltaTime;
  timer += dt;
  float s = o.LocalScale().x;
  float d = dt * speed;
  if (step == 0) {
    o.SetLocalScale({s + d, s + d, s + d});
    if (o.LocalScale().x > start_x * kOvershoot) {
      float top = start_x * kOvershoot;
      o.SetLocalScale({top, top, top});
      step = 1;
    }
  } else if (step == 1) {
    o.SetLocalScale({s - d, s - d, s - d});
    if (o.LocalScale().x < start_x) {
      o.SetLocalScale({start_x, start_x, start_x});
      GetWorld().Destroy(*this);
    }
  }
}

}  // namespace tf

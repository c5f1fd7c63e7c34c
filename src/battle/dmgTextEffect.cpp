#include "battle/dmgTextEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/Render.h"
#include "platform/scene/World.h"

namespace tf {

namespace {
constexpr float kStartShrink = 0.8f;
constexpr float kPopTo = 1.1f;
constexpr float kScaleSpeed = 1.5f;  // scale change per second
constexpr float kGoneBelowAlpha = 0.1f;

Vec3 Uniform(float s) { return {s, s, s}; }
}  // namespace

void dmgTextEffect::Start() {
  start_x = Object().LocalScale().x;
  Object().SetLocalScale(Object().LocalScale() * kStartShrink);
  speed = kScaleSpeed;
}

float dmgTextEffect::LargestScaleAhead() const {
  const float now = std::abs(Object().LocalScale().x);
  if (start_x == 0) return now * kPopTo;  // not started: it pops from the size it was made at
  return step == 0 ? std::abs(start_x) * kPopTo : std::max(now, std::abs(start_x));
}

float dmgTextEffect::SecondsAhead() const {
  // The pop and the settling take at most (kPopTo - kStartShrink + kPopTo - 1) / kScaleSpeed; the
  // fade then takes the alpha left, a second per unit.
  constexpr float kPopSeconds = (kPopTo - kStartShrink + kPopTo - 1) / kScaleSpeed;
  return kPopSeconds + std::max(timer2, 0.0f);
}

void dmgTextEffect::Update() {
  World& world = GetWorld();
  GameObject& o = Object();
  const float dt = world.time().deltaTime;
  timer += dt;
  const float s = o.LocalScale().x;
  if (step == 0) {
    o.SetLocalScale(Uniform(s + dt * speed));
    if (o.LocalScale().x > start_x * kPopTo) {
      o.SetLocalScale(Uniform(start_x * kPopTo));
      step = 1;
    }
  } else if (step == 1) {
    o.SetLocalScale(Uniform(s - dt * speed));
    if (o.LocalScale().x < start_x) {
      o.SetLocalScale(Uniform(start_x));
      timer2 -= dt;
      if (auto* text = o.GetComponent<TextMesh>()) text->color.a = timer2;
      if (timer2 < kGoneBelowAlpha) world.Destroy(o.Ref());
    }
  }
}

}  // namespace tf

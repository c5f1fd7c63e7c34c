#include "battle/BotMovePivot.h"

#include "battle/BOT.h"
#include "platform/scene/World.h"

namespace tf {

namespace {
constexpr float kStartSpeedRot = 300;  // degrees per second
constexpr float kStartTimer = 0.5f;
constexpr int kSpeedRotMin = 20, kSpeedRotMax = 470;  // rand(20, 470)
// The bot writes this value every frame while it chases an out-of-range target.
constexpr float kChaseTimer = 0.4f;
// The sweep lasts until the timer drops below 0.005 * speedRot - 3.1, then faces for 0.2 s.
constexpr float kSweepPerSpeed = 0.005f, kSweepBase = 3.1f;
constexpr float kFaceAgain = 0.2f;
}  // namespace

void BotMovePivot::Start() {
  speedRot = kStartSpeedRot;
  timer = kStartTimer;
}

void BotMovePivot::SetParent(ObjectRef pr) {
  parents = pr;
  World::RequireOn<BOT>(*pr).pivotMove = pivot;
}

void BotMovePivot::SetMove(float t) { timer = t; }

void BotMovePivot::Update() {
  World& w = GetWorld();
  GameObject* body = parents.Get();
  if (!body) {
    w.Destroy(Object().Ref());
    return;
  }
  GameObject& self = Object();
  self.SetPosition(body->Position());
  if (timer == kChaseTimer) {
    side = 1 - side;
    speedRot = static_cast<float>(w.rand(kSpeedRotMin, kSpeedRotMax));
  }
  float dt = w.time().deltaTime;
  timer -= dt;
  GameObject* aim = target.Get();
  if (!aim) return;
  if (timer > 0) self.LookAt(aim->Position());
  if (timer < 0) self.Rotate({1, 0, 0}, speedRot * dt * (side == 0 ? 1.0f : -1.0f), Space::Self);
  if (timer < kSweepPerSpeed * speedRot - kSweepBase) timer = kFaceAgain;
}

}  // namespace tf

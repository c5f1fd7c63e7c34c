/*
 * Counts up to the opening moment, reveals the scroll and adds it to the profile in that one
 * frame, then keeps moving the closed chest.
 */
#include "economy/ChestAnimScrollInGame.h"

#include "platform/scene/World.h"
#include "profile/Keys.h"

namespace tf {

namespace {
constexpr float kOpensAfter = 1.5f;  // seconds
constexpr float kSlideSpeed = 25;    // world units per second, downward
}  // namespace

void ChestAnimScrollInGame::Start() { GetWeapon->SetActive(false); }

void ChestAnimScrollInGame::Update() {
  World& w = GetWorld();
  const float dt = w.time().deltaTime;
  timer += dt;
  if (timer <= kOpensAfter) return;
  if (step == 0) {
    // Later frames skip this block, so one scroll is added.
    step = 1;
    GetWeapon->SetActive(true);
    keys::scrollUpgrade.Add(w.profile(), 1);
  }
  ChestAnim->Translate({0, -kSlideSpeed * dt, 0}, Space::Self);
}

}  // namespace tf

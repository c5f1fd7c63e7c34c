#include "battle/fireDamage.h"

#include "battle/Stats.h"
#include "platform/scene/World.h"

namespace tf {

namespace {
constexpr float kBurnSeconds = 10;
constexpr float kTickEvery = 2;

Routine RemoveAfter(World& world, Component& self, float seconds) {
  co_await WaitSeconds{seconds};
  world.Destroy(self);
}
}  // namespace

void fireDamage::Start() { GetWorld().StartRoutine(*this, RemoveAfter(GetWorld(), *this, kBurnSeconds)); }

void fireDamage::Update() {
  timer += GetWorld().time().deltaTime;
  if (timer > kTickEvery) {
    timer = 0;
    // A fighter that died burning has no health left to take.
    if (auto* stats = Object().GetComponent<Stats>()) stats->DoDamage(dmg, 0);
    dmg /= 2;
  }
}

}  // namespace tf

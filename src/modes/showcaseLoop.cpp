/*
 * Watches one battle through two clocks, battleTime from its start and decided from its end, and
 * reloads the active scene when either runs out.
 */
#include "modes/showcaseLoop.h"

#include "battle/MainConfig.h"
#include "platform/scene/World.h"

namespace tf {

void showcaseLoop::Update() {
  World& w = GetWorld();
  const float dt = w.time().deltaTime;
  battleTime += dt;
  int standing = 0;
  for (const ObjectRef& body : World::RequireOn<MainConfig>(Object()).players)
    if (body) ++standing;
  // Once set, decided keeps counting even if standing rises again.
  if (decided < 0 && standing <= 1) decided = 0;
  if (decided >= 0) decided += dt;
  if (decided > restartAfter || battleTime > longestBattle) {
    decided = -1;
    battleTime = 0;
    w.LoadScene(w.ActiveSceneName());
  }
}

}  // namespace tf

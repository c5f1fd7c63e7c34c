/*
 * Finds the battle manager by name and returns its Arena, stopping with an error rather than
 * returning null.
 */
#include "battle/Arena.h"

#include "platform/base/Errors.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"

namespace tf {

Arena& RequireArena(World& world) {
  GameObject& manager = *world.Require(objects::MainConfig);
  Arena* arena = manager.GetComponent<Arena>();
  if (!arena) Stop(fmt_missing_component("MainConfig", manager));
  return *arena;
}

}  // namespace tf

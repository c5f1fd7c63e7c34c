// Every component type of the game, registered by class name for scene data.
#pragma once

#include "platform/scene/Registry.h"

namespace tf {
// Every component of the game; a developer run (--dev) adds the demonstration components.
void RegisterAllComponents(ComponentRegistry& registry, bool developer = false);
}  // namespace tf

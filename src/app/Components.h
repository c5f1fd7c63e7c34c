// Every component type of the game, registered by class name for scene data.
#pragma once

#include "platform/core/Registry.h"

namespace tf {
void RegisterAllComponents(ComponentRegistry& registry);
}

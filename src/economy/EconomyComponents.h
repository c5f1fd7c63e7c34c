// Reward panels.
#pragma once

#include "platform/scene/Registry.h"

namespace tf {
// Adds the economy's component types to the caller's registry.
void RegisterEconomyComponents(ComponentRegistry& registry);
}

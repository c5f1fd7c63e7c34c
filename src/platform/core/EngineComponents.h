// Registers the engine's own components (physics) so scene data can name them.
#pragma once

#include "platform/core/Registry.h"

namespace tf {
void RegisterEngineComponents(ComponentRegistry& registry);
}

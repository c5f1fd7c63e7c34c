// The weapon and skin catalogues.
#pragma once

#include "platform/scene/Registry.h"

namespace tf {
void RegisterProfileComponents(ComponentRegistry& registry);
}

// Bot set-ups of the ladders, story and survival, and the tutorials.
#pragma once

#include "platform/scene/Registry.h"

namespace tf {
void RegisterModesComponents(ComponentRegistry& registry);
}

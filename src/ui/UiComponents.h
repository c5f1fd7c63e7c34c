// The screen components battles and menus share.
#pragma once

#include "platform/scene/Registry.h"

namespace tf {
void RegisterUiComponents(ComponentRegistry& registry);
}

// The main menu and its screens.
#pragma once

#include "platform/scene/Registry.h"

namespace tf {
void RegisterMenusComponents(ComponentRegistry& registry);
}

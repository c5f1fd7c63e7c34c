// Fighters, weapons, bots, the battle manager, its presentation and the equipped weapon.
#pragma once

#include "platform/scene/Registry.h"

namespace tf {
void RegisterBattleComponents(ComponentRegistry& registry);
}

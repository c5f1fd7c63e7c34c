// Registration of the battle's components, by area.
#pragma once

#include "platform/core/Registry.h"

namespace tf {
// Fighters, weapons and battle presentation.
void RegisterFighterComponents(ComponentRegistry& registry);
// The battle manager, bots, equipped weapon placement, items, rewards and in-battle offers.
void RegisterBattleManagerComponents(ComponentRegistry& registry);
}  // namespace tf

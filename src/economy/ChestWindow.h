// Opening a chest from the menu's day features (the shop's offers, the reward calendar). The
// menu's chest screen opens its chests itself: where the scene has "_MenuChests", the chest goes
// there by the message "OpenChest" with "type;amount" (or "type" alone, to keep the chest
// window's own amount). Without it, a copy of the feature's chest template is made at the main
// camera's position with the template's rotation, and its chest component (ChestAnimOpen,
// reached by its type name) gets the type and, when given, the amount in the frame of creation,
// before the chest's first frame, and grants its contents at once. Either way the chest is
// granted in the frame of the call, the frame that takes its price.
#pragma once

#include <optional>

#include "platform/scene/Ref.h"

namespace tf {

class World;

inline constexpr const char* kOpenChestMessage = "OpenChest";

// Stops before anything is made when the chest could not be granted (no weapon item number is
// left), so a caller that pays after the call pays nothing; stops, after making the copy, when
// a copied window has no chest component.
void OpenChestWindow(World& w, ObjectRef chestTemplate, int chestType, std::optional<int> chestAmount);

}  // namespace tf

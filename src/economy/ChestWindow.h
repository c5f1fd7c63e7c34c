// Opening a chest window from the menu's daily features: a copy of the chest template at the
// main camera's position with the template's rotation, whose chest component (ChestAnimOpen,
// reached by its type name: chests belong to their own screen) gets the chest's type and,
// when given, its amount in the frame of creation, before the chest's first frame.
#pragma once

#include <optional>

#include "platform/scene/Ref.h"

namespace tf {

class World;

// The new window. Stops, after making the copy, when the copy has no chest component.
ObjectRef OpenChestWindow(World& w, ObjectRef chestTemplate, int chestType, std::optional<int> chestAmount);

}  // namespace tf

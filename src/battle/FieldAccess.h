// Reads and writes a declared int field of a component by name, for the few places where
// the battle touches a component of another area that it does not link against by type.
#pragma once

#include <string_view>

#include "platform/core/Component.h"

namespace tf {

// False when the component has no int field of that name.
bool ReadIntField(Component& component, std::string_view field, int& out);
bool WriteIntField(Component& component, std::string_view field, int value);

}  // namespace tf

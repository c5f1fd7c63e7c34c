// The engine's components: bodies, colliders and joints; cameras, sprites, texts, lines,
// particles and sound sources; overlay controls and the joystick.
#pragma once

#include "platform/scene/Registry.h"

namespace tf {
void RegisterPlatformComponents(ComponentRegistry& registry);
}

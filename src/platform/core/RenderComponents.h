// Registers the drawing, sound, overlay and joystick components so scene data can name them.
#pragma once

#include "platform/core/Registry.h"

namespace tf {
void RegisterRenderComponents(ComponentRegistry& registry);
}

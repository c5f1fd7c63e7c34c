// The ads dispatcher's rewarded placements and the notifications.
#pragma once

#include "platform/scene/Registry.h"

namespace tf {
void RegisterServicesComponents(ComponentRegistry& registry);
}

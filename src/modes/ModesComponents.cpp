#include "modes/ModesComponents.h"

#include "modes/EffectHolder.h"

namespace tf {

void RegisterModesComponents(ComponentRegistry& r) {
  r.Register<EffectHolder>();
}

}  // namespace tf

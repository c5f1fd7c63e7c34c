#include "modes/ModesComponents.h"

#include "modes/EffectHolder.h"
#include "modes/TrainingRoom.h"
#include "modes/unlockOnline.h"

namespace tf {

void RegisterModesComponents(ComponentRegistry& r) {
  r.Register<EffectHolder>();
  r.Register<TrainingGoals>();
  r.Register<regenNumber>();
  r.Register<unlockOnline>();
}

}  // namespace tf

#include "battle/BattleComponents.h"

namespace tf {

void RegisterFighterComponents(ComponentRegistry& r) {
}

}  // namespace tf

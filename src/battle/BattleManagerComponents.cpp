#include "battle/BattleComponents.h"

namespace tf {

void RegisterBattleManagerComponents(ComponentRegistry& r) {
}

}  // namespace tf

#include "app/Components.h"

#include "battle/BattleComponents.h"
#include "platform/core/EngineComponents.h"
#include "platform/core/RenderComponents.h"

namespace tf {

void RegisterAllComponents(ComponentRegistry& r) {
  RegisterEngineComponents(r);
  RegisterRenderComponents(r);
  RegisterFighterComponents(r);
  RegisterBattleManagerComponents(r);
}

}  // namespace tf

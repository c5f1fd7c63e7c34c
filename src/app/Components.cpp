#include "app/Components.h"

#include "battle/BattleComponents.h"
#include "platform/core/DemoComponents.h"
#include "platform/core/EngineComponents.h"
#include "platform/core/RenderComponents.h"

namespace tf {

void RegisterAllComponents(ComponentRegistry& r, bool developer) {
  RegisterEngineComponents(r);
  RegisterRenderComponents(r);
  RegisterFighterComponents(r);
  RegisterBattleManagerComponents(r);
  if (developer) RegisterDemoComponents(r);
}

}  // namespace tf

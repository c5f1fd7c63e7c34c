#include "app/Components.h"

#include "battle/BattleComponents.h"
#include "platform/core/EngineComponents.h"

#if __has_include("platform/core/RenderComponents.h")
#include "platform/core/RenderComponents.h"
#define TF_HAVE_RENDER_COMPONENTS 1
#endif

namespace tf {

void RegisterAllComponents(ComponentRegistry& r) {
  RegisterEngineComponents(r);
#ifdef TF_HAVE_RENDER_COMPONENTS
  RegisterRenderComponents(r);
#endif
  RegisterFighterComponents(r);
  RegisterBattleManagerComponents(r);
}

}  // namespace tf

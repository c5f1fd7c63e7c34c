/*
 * Fills one registry by handing it to each folder's own registration function in turn, so a new
 * component type is added in its folder's function and not here.
 */
#include "app/Components.h"

#include "battle/BattleComponents.h"
#include "economy/EconomyComponents.h"
#include "menus/MenusComponents.h"
#include "modes/ModesComponents.h"
#include "platform/demo/DemoComponents.h"
#include "platform/frame/PlatformComponents.h"
#include "profile/ProfileComponents.h"
#include "services/ServicesComponents.h"
#include "ui/UiComponents.h"

namespace tf {

// Each folder registers its own components, from the engine up.
void RegisterAllComponents(ComponentRegistry& r, bool developer) {
  RegisterPlatformComponents(r);
  RegisterProfileComponents(r);
  RegisterUiComponents(r);
  RegisterEconomyComponents(r);
  RegisterBattleComponents(r);
  RegisterModesComponents(r);
  RegisterServicesComponents(r);
  RegisterMenusComponents(r);
  // Called last and only when the flag is set; otherwise this function leaves these types out.
  if (developer) RegisterDemoComponents(r);
}

}  // namespace tf

#include "menus/MenusComponents.h"

#include "menus/MainMenu.h"
#include "menus/MenuChestOpener.h"
#include "menus/itemSelected.h"
#include "menus/Menu.h"

namespace tf {

void RegisterMenusComponents(ComponentRegistry& r) {
  r.Register<MainMenu>();
  r.Register<Menu>();
  r.Register<itemSelected>();
  r.Register<MenuChestOpener>();
}

}  // namespace tf

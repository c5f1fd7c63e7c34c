#include "menus/MenusComponents.h"

#include "menus/MainMenu.h"
#include "menus/Menu.h"

namespace tf {

void RegisterMenusComponents(ComponentRegistry& r) {
  r.Register<MainMenu>();
  r.Register<Menu>();
}

}  // namespace tf

#include "menus/MenusComponents.h"

#include "menus/Menu.h"

namespace tf {

void RegisterMenusComponents(ComponentRegistry& r) {
  r.Register<Menu>();
}

}  // namespace tf

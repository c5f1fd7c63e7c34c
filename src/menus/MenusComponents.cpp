#include "menus/MenusComponents.h"

#include "menus/MainMenu.h"
#include "menus/Menu.h"
#include "menus/SelectSkin.h"
#include "menus/ShopWeapons.h"

namespace tf {

void RegisterMenusComponents(ComponentRegistry& r) {
  r.Register<MainMenu>();
  r.Register<Menu>();
  r.Register<SelectSkin>();
  r.Register<skinOne>();
  r.Register<applySkinView>();
  r.Register<ShopMainMenu>();
  r.Register<itemShopWeapon>();
}

}  // namespace tf

/*
 * Enters the component types of the main menu and its screens into the scene's component registry,
 * one Register call per type.
 */
#include "menus/MenusComponents.h"

#include "menus/BackBtn.h"
#include "menus/Loading.h"
#include "menus/MainMenu.h"
#include "menus/Menu.h"
#include "menus/MenuChestOpener.h"
#include "menus/ScreenBits.h"
#include "menus/SelectSkin.h"
#include "menus/SettingsPanel.h"
#include "menus/ShopWeapons.h"
#include "menus/itemSelected.h"

namespace tf {

void RegisterMenusComponents(ComponentRegistry& r) {
  r.Register<MainMenu>();
  r.Register<Menu>();
  r.Register<Loading>();
  r.Register<BackBtn>();
  r.Register<BackPanel>();
  r.Register<MyManager>();
  // From here to ButtonZfix the types come from ScreenBits.h; the three after that come from
  // SelectSkin.h. A new menu component needs its own line in this function.
  r.Register<rateIt>();
  r.Register<ExitButtonShow>();
  r.Register<redMarker>();
  r.Register<OnTextLayer>();
  r.Register<weaponUifiller>();
  r.Register<ButtonZfix>();
  r.Register<SelectSkin>();
  r.Register<skinOne>();
  r.Register<applySkinView>();
  r.Register<ShopMainMenu>();
  r.Register<itemShopWeapon>();
  r.Register<itemSelected>();
  r.Register<MenuChestOpener>();
  r.Register<SettingsPanel>();
}

}  // namespace tf

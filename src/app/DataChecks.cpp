#include "app/DataChecks.h"

#include <fmt/format.h>

#include "menus/ShopWeapons.h"
#include "platform/scene/GameObject.h"
#include "profile/WeaponCollector.h"

namespace tf {

namespace {

void Walk(const GameObject& o, std::vector<const GameObject*>& out) {
  out.push_back(&o);
  for (const ObjectRef& c : o.Children())
    if (const GameObject* child = c.Get()) Walk(*child, out);
}

std::string NameOf(const ObjectRef& ref) {
  const GameObject* o = ref.Get();
  return o ? o->Name() : std::string("(none)");
}

void CheckShopPrices(std::string_view scene, const std::vector<const GameObject*>& objects,
                     std::vector<std::string>& faults) {
  bool shop = false;
  const WeaponCollector* catalogue = nullptr;
  for (const GameObject* o : objects) {
    shop = shop || o->GetComponent<ShopMainMenu>();
    if (o->Name() == "_WeaponCollector" && !catalogue) catalogue = o->GetComponent<WeaponCollector>();
  }
  if (!shop || !catalogue) return;
  const int count = static_cast<int>(catalogue->Weapons.size());
  for (int i = 0; i < count; ++i) {
    if (!ShopMainMenu::Offers(i, count)) continue;
    const int price = i < static_cast<int>(catalogue->weaponPrice.size()) ? catalogue->weaponPrice[i] : 0;
    if (price > 0) continue;
    faults.push_back(fmt::format(
        "scene \"{}\": {}: WeaponCollector.weaponPrice[{}] is {} gems, but the weapon shop offers weapon {} (\"{}\"); "
        "every weapon it offers needs a price above 0",
        scene, catalogue->Object().Path(), i, price, i, NameOf(catalogue->Weapons[static_cast<size_t>(i)])));
  }
}

}  // namespace

void CheckGameData(std::string_view scene, const SceneBuild& build, std::vector<std::string>& faults) {
  std::vector<const GameObject*> objects;
  for (const ObjectRef& root : build.roots)
    if (const GameObject* o = root.Get()) Walk(*o, objects);
  CheckShopPrices(scene, objects, faults);
}

}  // namespace tf

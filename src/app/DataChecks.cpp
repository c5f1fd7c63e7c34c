/*
 * Looks through a built scene for mistakes in its data and adds one message to the caller's list
 * for each. The object trees under the scene's roots are flattened once, hidden objects included,
 * and three independent checks read that list: weapon prices, chests and needed objects. The last
 * one also walks the roots again for the shown objects alone. The scene is only read, and messages
 * already in the list stay.
 */
#include "app/DataChecks.h"

#include <fmt/format.h>

#include <iterator>
#include <set>

#include "economy/ChestAnimOpen.h"
#include "economy/ChestAnimScrollInGame.h"
#include "economy/GetResources.h"
#include "menus/ShopWeapons.h"
#include "platform/draw/Render.h"
#include "platform/scene/FieldByName.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"
#include "profile/WeaponCollector.h"

namespace tf {

namespace {

// Lists a parent before its children, depth first, and passes over empty child references.
void Walk(const GameObject& o, std::vector<const GameObject*>& out) {
  out.push_back(&o);
  for (const ObjectRef& c : o.Children())
    if (const GameObject* child = c.Get()) Walk(*child, out);
}

std::string NameOf(const ObjectRef& ref) {
  const GameObject* o = ref.Get();
  return o ? o->Name() : std::string("(none)");
}

// Why the chest `chest` cannot open, "" when it can.
std::string WhyNotOpening(const GameObject& chest) {
  // A chest holding both animation components is judged by this one alone, since each branch
  // returns.
  if (const auto* anim = chest.GetComponent<ChestAnimOpen>()) {
    if (!anim->ChestAnim) return "its ChestAnimOpen names no ChestAnim";
    if (!anim->GetResorces || !anim->GetResorces->GetComponent<GetResources>())
      return "its ChestAnimOpen's GetResorces is no reward panel (GetResources)";
    if (!anim->GetWeapon || !anim->GetWeapon->GetComponent<SpriteRenderer>())
      return "its ChestAnimOpen's GetWeapon is no picture (SpriteRenderer)";
    return "";
  }
  if (const auto* scroll = chest.GetComponent<ChestAnimScrollInGame>()) {
    if (!scroll->ChestAnim || !scroll->GetWeapon) return "its ChestAnimScrollInGame names no ChestAnim or GetWeapon";
    return "";
  }
  return "it has no ChestAnimOpen";
}

void CheckShopPrices(std::string_view scene, const std::vector<const GameObject*>& objects,
                     std::vector<std::string>& faults) {
  bool shop = false;
  const WeaponCollector* catalogue = nullptr;
  for (const GameObject* o : objects) {
    shop = shop || o->GetComponent<ShopMainMenu>();
    // The first object of this name that holds the component wins; one without it leaves the
    // pointer null, so the search goes on.
    if (o->Name() == "_WeaponCollector" && !catalogue) catalogue = o->GetComponent<WeaponCollector>();
  }
  if (!shop || !catalogue) return;
  const int count = static_cast<int>(catalogue->Weapons.size());
  for (int i = 0; i < count; ++i) {
    if (!ShopMainMenu::Offers(i, count)) continue;
    // A price list shorter than the weapon list counts as 0 past its end: with 10 weapons and 8
    // prices, weapon 8 gets price 0 and is reported if the shop offers it.
    const int price = i < static_cast<int>(catalogue->weaponPrice.size()) ? catalogue->weaponPrice[i] : 0;
    if (price > 0) continue;
    faults.push_back(fmt::format(
        "scene \"{}\": {}: WeaponCollector.weaponPrice[{}] is {} gems, but the weapon shop offers weapon {} (\"{}\"); "
        "every weapon it offers needs a price above 0",
        scene, catalogue->Object().Path(), i, price, i, NameOf(catalogue->Weapons[static_cast<size_t>(i)])));
  }
}

void CheckChests(std::string_view scene, const std::vector<const GameObject*>& objects,
                 std::vector<std::string>& faults) {
  for (const GameObject* o : objects)
    for (const auto& c : o->Components()) {
      // The field is looked up by name on every component, so no list of chest-opening types is
      // kept here. An empty reference is skipped, not reported.
      const ObjectRef* chest = FieldByName<ObjectRef>(*c, "ChestOpen");
      if (!chest || !*chest) continue;
      if (std::string why = WhyNotOpening(**chest); !why.empty())
        faults.push_back(fmt::format("scene \"{}\": {}: {}.ChestOpen names \"{}\", which cannot open: {}", scene,
                                     o->Path(), c->TypeName(), NameOf(*chest), why));
    }
}

// The components of `o` and its subtree that run while the scene shows them: a hidden
// object's components start only when it is shown, and a scene hides what it has no use for
// (the showcase's bots keep their arrows to a hero hidden).
void WalkShown(const GameObject& o, std::vector<const GameObject*>& out) {
  // Returning before the children cuts off the whole subtree, even children whose own flag is on.
  if (!o.ActiveSelf()) return;
  out.push_back(&o);
  for (const ObjectRef& c : o.Children())
    if (const GameObject* child = c.Get()) WalkShown(*child, out);
}

// Every object a shown component needs (its type's `kNeeds`) is in the scene, shown or hidden,
// or is kept for the whole run.
void CheckNeededObjects(std::string_view scene, const SceneBuild& build,
                        const std::vector<const GameObject*>& sceneObjects, std::vector<std::string>& faults) {
  // The set holds views, not copies, so the names must stay alive and unchanged until the loops
  // below end.
  std::set<std::string_view> held(std::begin(objects::keptForTheRun), std::end(objects::keptForTheRun));
  for (const GameObject* o : sceneObjects) held.insert(o->Name());
  std::vector<const GameObject*> shown;
  for (const ObjectRef& root : build.roots)
    if (const GameObject* o = root.Get()) WalkShown(*o, shown);
  for (const GameObject* o : shown)
    for (const auto& c : o->Components()) {
      const ComponentType* type = o->GetWorld().registry().Find(c->TypeName());
      // A type the registry does not know has no list of needs to read.
      if (!type) continue;
      // Each component reports for itself, so two shown components lacking the same object give
      // two messages.
      for (std::string_view need : type->needs)
        if (!held.contains(need))
          faults.push_back(fmt::format("scene \"{}\": {}: {} needs the object \"{}\", which the scene does not hold",
                                       scene, o->Path(), c->TypeName(), need));
    }
}

}  // namespace

// The flattened list borrows pointers into the scene, which must stay alive and unaltered during
// the call. Messages follow the order of the checks, and a list that has not grown means none
// found a fault.
void CheckGameData(std::string_view scene, const SceneBuild& build, std::vector<std::string>& faults) {
  std::vector<const GameObject*> objects;
  for (const ObjectRef& root : build.roots)
    if (const GameObject* o = root.Get()) Walk(*o, objects);
  CheckShopPrices(scene, objects, faults);
  CheckChests(scene, objects, faults);
  CheckNeededObjects(scene, build, objects, faults);
}

}  // namespace tf

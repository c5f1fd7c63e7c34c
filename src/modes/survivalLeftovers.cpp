#include "modes/survivalLeftovers.h"

#include <algorithm>

#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "platform/scene/World.h"

namespace tf {

void survivalLeftovers::Update() {
  World& w = GetWorld();
  timer += w.time().deltaTime;
  if (timer < checkEvery) return;
  timer = 0;

  // Free weapons in the order they came to lie free; held ones leave the order.
  std::vector<ObjectRef>& order = freeOrder_.value;
  std::vector<ObjectRef> free;
  for (const ObjectRef& o : w.FindWithTag("WeaponFree"))
    if (auto* weapon = o->GetComponent<WeaponMain>(); weapon && !weapon->player && !o->ParentPtr()) free.push_back(o);
  std::erase_if(order, [&](const ObjectRef& o) { return std::find(free.begin(), free.end(), o) == free.end(); });
  for (const ObjectRef& o : free)
    if (std::find(order.begin(), order.end(), o) == order.end()) order.push_back(o);
  const auto keep = static_cast<size_t>(std::max(keepFreeWeapons, 0));
  while (order.size() > keep) {
    GameObject& weapon = *order.front();
    // A hit effect lives apart from its weapon between hits.
    if (GameObject* effect = weapon.GetComponent<WeaponMain>()->hitEffect.Get();
        effect && !effect->IsDescendantOf(weapon))
      w.Destroy(effect->Ref());
    w.Destroy(weapon.Ref());
    order.erase(order.begin());
  }

  // A fallen bot's root: no health, its pieces gone.
  for (GameObject* o : w.AllObjects())
    if (!o->ParentPtr() && o->Name() == fallenName && !o->GetComponent<Stats>() && o->Children().empty())
      w.Destroy(o->Ref());
}

}  // namespace tf

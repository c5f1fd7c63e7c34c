/*
 * Registers the weapon and skin catalogue components with the registry the caller passes in.
 */
#include "profile/ProfileComponents.h"

#include "profile/SkinCollector.h"
#include "profile/WeaponCollector.h"

namespace tf {

void RegisterProfileComponents(ComponentRegistry& r) {
  r.Register<WeaponCollector>();
  r.Register<SkinCollector>();
}

}  // namespace tf

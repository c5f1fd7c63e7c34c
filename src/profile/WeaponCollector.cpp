/*
 * Looks up a weapon template by index and stops the operation, naming the catalogue's path,
 * instead of returning an empty reference.
 */
#include "profile/WeaponCollector.h"

#include <fmt/format.h>

#include "platform/base/Errors.h"
#include "platform/scene/GameObject.h"

namespace tf {

ObjectRef WeaponCollector::TemplateAt(int index) const {
  if (index < 0 || index >= static_cast<int>(Weapons.size()))
    Stop(fmt::format("{} has no weapon template {} (it holds {})", Object().Path(), index, Weapons.size()));
  ObjectRef t = Weapons[static_cast<size_t>(index)];
  // An index in range can still meet an unfilled place.
  if (!t) Stop(fmt::format("{}: weapon template {} is empty", Object().Path(), index));
  return t;
}

}  // namespace tf

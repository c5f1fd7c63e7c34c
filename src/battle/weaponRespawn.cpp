/*
 * Turns the equipped item's stored record into a weapon in the scene: Start loads key and record,
 * and SetWeapon resolves them to an index in the collector's catalogue.
 */
#include "battle/weaponRespawn.h"

#include "battle/AdditionalStats.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponItems.h"

namespace tf {

void weaponRespawn::Start() {
  World& w = GetWorld();
  weaponCollector = w.Require(objects::WeaponCollector);
  weapon = keys::weapon.Get(w.profile());
  // Keep the number before the next line overwrites weapon with the record; TemplateIndexOf needs
  // both.
  itemKey_ = weapon;
  weapon = items::RequireEquippedRecord(w.profile());
  SetWeapon();
}

void weaponRespawn::SetWeapon() {
  World& w = GetWorld();
  int index = items::TemplateIndexOf(weapon, itemKey_);
  ObjectRef weaponTemplate = World::RequireOn<WeaponCollector>(*weaponCollector).TemplateAt(index);
  GameObject& here = Object();
  ObjectRef copy = w.Instantiate(weaponTemplate, here.Position(), here.Rotation());
  copy->AddComponent<AdditionalStats>();
  w.Destroy(*this);
}

}  // namespace tf

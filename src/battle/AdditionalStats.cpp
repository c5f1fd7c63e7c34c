/*
 * Adds the profile's upgrades and the equipped item's record to the WeaponMain and rigid body on
 * the same object, then destroys this component. Update waits until some time has passed and calls
 * StartSet, which applies skills and runes and then runs WeaponStats. The order matters: fire
 * upgrades are looked up while weapon still holds the item's key, and WeaponStats needs the record
 * that replaces it.
 */
#include "battle/AdditionalStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/WeaponMain.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "platform/store/Saturate.h"
#include "profile/Keys.h"
#include "profile/WeaponItems.h"

namespace tf {

namespace {
constexpr float kCritDamagePerLevel = 0.15f;
constexpr int kFirePerRune = 3;
constexpr float kLowestDrag = 0.001f;

}  // namespace

void AdditionalStats::Update() {
  timer += GetWorld().time().deltaTime;
  if (timer > 0 && !applied_.value) {
    applied_.value = true;
    StartSet();
  }
}

void AdditionalStats::StartSet() {
  World& world = GetWorld();
  ProfileStore& profile = world.profile();
  WeaponMain& w = World::RequireOn<WeaponMain>(Object());
  weapon = keys::weapon.Get(profile);
  w.critDamage += static_cast<float>(keys::critDamage.Get(profile)) * kCritDamagePerLevel;
  w.lifeSteal += static_cast<float>(keys::lifeSteal.Get(profile));
  const auto fireKey = keys::FireUpgrades(weapon);
  const int fireRunes = fireKey.Get(profile);
  // Multiplying in 64 bits keeps a huge stored rune count from overflowing int before FitStored
  // receives the product.
  w.fireDamage += static_cast<float>(
      FitStored(std::int64_t{fireRunes} * kFirePerRune, fireKey.Name(), fireRunes, "the fire rune damage"));
  itemKey_ = weapon;
  weapon = items::RequireEquippedRecord(profile);
  WeaponStats();
  world.Destroy(*this);
}

void AdditionalStats::WeaponStats() {
  WeaponMain& w = World::RequireOn<WeaponMain>(Object());
  // Fields are read one by one, so a bad one stops the bonuses at that field.
  const std::vector<std::string> fields = items::SplitRecord(weapon);
  auto field = [&](size_t i) -> float {
    if (i >= fields.size())
      Stop(fmt::format("key \"{}\" holds item record \"{}\": {} fields, field {} is missing", itemKey_, weapon,
                       fields.size(), i));
    int v = 0;
    if (!TryParseInt(fields[i], v))
      Stop(fmt::format("key \"{}\" holds item record \"{}\": field {} is not a whole number: \"{}\"", itemKey_, weapon,
                       i, fields[i]));
    return static_cast<float>(v);
  };
  w.damage += field(3);
  w.chanceCrit += field(4);
  // Some fields are stored scaled up: 25 in field 5 adds 0.25 here, and 40 in field 7 adds 0.04 to
  // the drag.
  w.stunCoeficient += field(5) / 100;
  w.chanceDisarm += field(6);
  RigidBody2D* body = Object().Body();
  if (!body) Stop(Object().Path() + " has no rigid body");
  // A negative field 7 can lower the drag only to the floor: 0.02 with -50 would be -0.03, so
  // 0.001 is set.
  body->SetDrag(std::max(body->Drag() + field(7) / 1000, kLowestDrag));
  body->SetMass(body->Mass() + field(8) / 10);
}

}  // namespace tf

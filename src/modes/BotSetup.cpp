/*
 * Gives the bot set-ups their shared steps. BotParts::Of gathers the components a set-up changes,
 * Take turns a table entry into a number, and ApplyRow calls Take three times before DropWeaponOn
 * makes the weapon. The WeaponMain handed back belongs to the copy, so boosts added by the caller
 * leave the catalogue's template as it was.
 */
#include "modes/BotSetup.h"

#include <limits>

#include "battle/BOT.h"
#include "battle/Controll.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "platform/base/Errors.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"
#include "profile/SkinCollector.h"
#include "profile/WeaponCollector.h"

namespace tf {

BotParts BotParts::Of(const Component& setup) {
  GameObject& body = setup.Object();
  GameObject* root = body.ParentPtr();
  if (!root) Stop(body.Path() + " is not inside a fighter root");
  return BotParts{body, World::RequireOn<BOT>(body), World::RequireOn<Controll>(body), World::RequireOn<Stats>(*root)};
}

int WeaponCount(World& world) {
  return static_cast<int>(world.Require<WeaponCollector>(objects::WeaponCollector).Weapons.size());
}

int SkinCount(World& world) { return world.Require<SkinCollector>(objects::SkinCollector).SkinCount(); }

WeaponMain& DropWeaponOn(World& world, const GameObject& body, int index) {
  ObjectRef weaponTemplate = world.Require<WeaponCollector>(objects::WeaponCollector).TemplateAt(index);
  ObjectRef copy = world.Instantiate(weaponTemplate, body.Position(), weaponTemplate->Rotation());
  return World::RequireOn<WeaponMain>(*copy);
}

int Take(World& world, Draw d) {
  // The special values of hi are markers, not bounds, so they are sorted out before a draw.
  switch (d.hi) {
    case Draw::kAlways:
      return d.lo;
    case Draw::kWeapons:
      return world.rand(d.lo, WeaponCount(world));
    case Draw::kSkins:
      return world.rand(d.lo, SkinCount(world));
    default:
      return world.rand(d.lo, d.hi);
  }
}

WeaponMain* ApplyRow(World& world, BotParts& bot, const SetupRow& row, bool noweapon) {
  bot.bot.Difficult = Take(world, row.difficult);
  // Drawn even when noweapon is set, so the skin draw keeps its place in the random sequence
  // either way.
  const int weapon = Take(world, row.weapon);
  bot.control.SetSkin(Take(world, row.skin));
  if (noweapon) return nullptr;
  return &DropWeaponOn(world, bot.body, weapon);
}

int Fit(std::int64_t v) {
  // 50000 * 50000 = 2500000000 is held at 2147483647; the caller has to multiply in 64 bits for
  // this to work.
  constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

}  // namespace tf

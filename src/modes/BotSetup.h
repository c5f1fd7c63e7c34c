// What the bot set-ups of the ladder, the story and survival share: the parts of the bot
// they change, the catalogues they draw from, and the weapon they drop on the bot.
#pragma once

#include <cstdint>

#include "platform/scene/Component.h"

namespace tf {

class BOT;
class Controll;
class Stats;
class WeaponMain;

// A bot as its set-up sees it: the set-up sits on the fighter's "_BodyMain" next to BOT and
// Controll; Stats is on the fighter's root above. Stops the running operation when a part is
// missing, naming it.
struct BotParts {
  GameObject& body;
  BOT& bot;
  Controll& control;
  Stats& stats;
  static BotParts Of(const Component& setup);
};

// W: the templates of the weapon catalogue "_WeaponCollector"; S: the skins of "_SkinCollector".
int WeaponCount(World& world);
int SkinCount(World& world);

// A copy of weapon template `index` at the body's position with the template's own rotation:
// a free weapon the bot takes up by the pick-up rule. Its WeaponMain, for the boosts.
WeaponMain& DropWeaponOn(World& world, const GameObject& body, int index);

// One draw of a set-up table: `rand(lo, hi)`, or `lo` itself without a draw when hi is
// kAlways; hi kWeapons and kSkins stand for W and S.
struct Draw {
  static constexpr int kAlways = -1000000, kWeapons = -1000001, kSkins = -1000002;
  int lo = 0;
  int hi = kAlways;
};
int Take(World& world, Draw d);

// The three draws every set-up row makes, in this order: difficulty, weapon, skin.
struct SetupRow {
  Draw difficult, weapon, skin;
};

// Sets the bot's difficulty, draws the weapon index, draws the skin and dresses the bot in
// it, then (unless `noweapon`) drops the weapon on it: the order every set-up keeps. The
// dropped weapon's WeaponMain, or none.
WeaponMain* ApplyRow(World& world, BotParts& bot, const SetupRow& row, bool noweapon);

// Whole-number bounds of the draws, held at the 32-bit limits (c * c at a high kill count).
int Fit(std::int64_t v);

}  // namespace tf

/*
 * Sets up a story bot whose boosts depend on the level. Awake takes c from the stored level, lets
 * ApplyRow set the difficulty, skin and weapon, then adds random amounts to the weapon, if one was
 * dropped, and to the fighter's Stats. The startFight flag is set last, with or without a weapon.
 */
#include "modes/SetBotStoryMode.h"

#include <algorithm>

#include "battle/BOT.h"
#include "battle/Controll.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "modes/BotSetup.h"
#include "platform/scene/World.h"
#include "platform/store/Saturate.h"
#include "profile/Keys.h"

namespace tf {

namespace {
constexpr int kLevelOffset = 16;  // c = level - 16: 2 at level 18
constexpr SetupRow kStoryRow{{9, 11}, {14, Draw::kWeapons}, {1, Draw::kSkins}};
// Caps that bind only on very high levels.
constexpr float kDisarmCap = 30, kCritCap = 70, kCritDamageCap = 1.5f, kStunCap = 1.5f;
constexpr float kCritDamagePerC = 20.1f, kStunPerC = 30.1f;
constexpr float kStunResistLoCap = 0.78f, kStunResistHiCap = -0.8f;
}  // namespace

void SetBotStoryMode::Awake() {
  World& w = GetWorld();
  winCoef = SaturatingAdd(keys::StoryLevelNumber(w.profile()), -kLevelOffset);
  BotParts bot = BotParts::Of(*this);
  const float c = static_cast<float>(winCoef);
  if (WeaponMain* weapon = ApplyRow(w, bot, kStoryRow, noweapon)) {
    weapon->damage += w.randf(0.3f * c, 1.1f * c);
    weapon->chanceDisarm += w.randf(1, std::min(c, kDisarmCap));
    weapon->chanceCrit += w.randf(1, std::min(c, kCritCap));
    weapon->critDamage += w.randf(0.1f, std::min(c / kCritDamagePerC, kCritDamageCap));
    weapon->stunCoeficient += w.randf(0.1f, std::min(c / kStunPerC, kStunCap));
    // The division is in whole numbers: a winCoef of 11 gives an upper bound of 3.
    weapon->lifeSteal += w.randf(1, static_cast<float>(winCoef / 3));
    if (w.rand(0, 4) == 0) weapon->fireDamage += w.randf(2, c);
  }
  Stats& stats = bot.stats;
  // At c = 4 the bounds are 16 + 10 = 26 and 24 + 10 = 34; maxHp then follows hp, so the two start
  // equal.
  stats.hp += w.randf(4 * c, 6 * c) + 10;
  stats.maxHp = stats.hp;
  // At c = 4 the bounds are about -0.23 and -0.35, so the draw lowers stunResist.
  const float lo = -std::min(c / 30 + 0.1f, kStunResistLoCap);
  const float hi = std::max((c + 3) / -20, kStunResistHiCap);
  stats.stunResist += w.randf(lo, hi);
  stats.chanceRevive += static_cast<float>(w.rand(1, 7));
  stats.regenHp += w.randf(0.2f * (0.7f * c), 0.7f * c);
  bot.control.startFight = true;
}

}  // namespace tf

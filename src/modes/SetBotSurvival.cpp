/*
 * Sets up a bot once, from the kill count it copies out of MainConfig. Counts 0 to 9 look up a row
 * of draws and a hit point cut; higher counts build their row on the spot and add random boosts.
 * ApplyRow makes the draws in both cases, and the weapon boosts go onto the weapon it hands back,
 * if there is one. The bot is set to fight last, whichever branch ran.
 */
#include "modes/SetBotSurvival.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "battle/BOT.h"
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "modes/BotSetup.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {

constexpr int W = Draw::kWeapons, S = Draw::kSkins, kAlways = Draw::kAlways;

struct SurvivalRow {
  SetupRow draws;
  int hpLess;  // taken from the template's hit points
};

// Kill counts 0 to 9.
constexpr std::array<SurvivalRow, 10> kSurvival{{
    {{{3, kAlways}, {1, kAlways}, {0, kAlways}}, 60},
    {{{4, kAlways}, {1, 4}, {0, kAlways}}, 50},
    {{{4, kAlways}, {1, 6}, {0, 2}}, 40},
    {{{4, kAlways}, {0, 7}, {0, 3}}, 30},
    {{{5, kAlways}, {0, 15}, {0, 3}}, 15},
    {{{6, kAlways}, {0, 15}, {0, 4}}, 0},
    {{{8, kAlways}, {0, 15}, {0, 5}}, 0},
    {{{8, kAlways}, {0, 19}, {0, 5}}, 0},
    {{{8, kAlways}, {5, 19}, {2, 7}}, 0},
    {{{8, 11}, {5, 22}, {3, S}}, 0},
}};

constexpr int kBodyBoostFrom = 11;   // body boosts from this kill count
constexpr int kWeaponFloorCap = 17;  // the weapon draw starts at c, but never above this
constexpr Draw kTopDifficult{9, 11};
constexpr int kTopSkinFrom = 4;
constexpr float kStunResistLoCap = 0.78f;

}  // namespace

void SetBotSurvival::Awake() {
  World& w = GetWorld();
  winCoef = w.Require<MainConfig>(objects::MainConfig).deathNum;
  const int c = winCoef;
  BotParts bot = BotParts::Of(*this);
  Stats& stats = bot.stats;
  if (c >= 0 && c < static_cast<int>(kSurvival.size())) {
    const SurvivalRow& row = kSurvival[static_cast<size_t>(c)];
    ApplyRow(w, bot, row.draws, noweapon);
    if (row.hpLess != 0) {
      stats.hp -= static_cast<float>(row.hpLess);
      // The maximum follows the cut, so the bot starts at full health.
      stats.maxHp = stats.hp;
    }
  } else if (c >= static_cast<int>(kSurvival.size())) {
    // The lower end of the weapon draw is 10 at ten kills and stays at 17 from seventeen on.
    const SetupRow top{kTopDifficult, {std::min(c, kWeaponFloorCap), W}, {kTopSkinFrom, S}};
    if (WeaponMain* weapon = ApplyRow(w, bot, top, noweapon)) {
      const auto cf = static_cast<float>(c);
      weapon->damage += w.randf(static_cast<float>(c - 8), 1.7f * cf);
      // Sums are widened to 64 bits before Fit gets them, so a huge count cannot overflow int
      // here.
      weapon->chanceDisarm += static_cast<float>(w.rand(2, Fit(std::int64_t{c} + 3)));
      weapon->chanceCrit += static_cast<float>(w.rand(2, Fit(std::int64_t{c} + 4)));
      weapon->critDamage += w.randf(0.1f, 1.1f);
      weapon->stunCoeficient += w.randf(0.1f, 1.3f);
      weapon->lifeSteal += static_cast<float>(w.rand(1, Fit(std::int64_t{c} + 4)));
      if (w.rand(0, 4) == 0)
        weapon->fireDamage += static_cast<float>(w.rand(Fit(std::int64_t{c} + 6), Fit(std::int64_t{c} + 28)));
    }
    if (c >= kBodyBoostFrom) {
      // At 11 this adds between 51 and 121. Below 7 the square would be smaller than c + 40 and
      // the range would turn over.
      stats.hp += static_cast<float>(w.rand(Fit(std::int64_t{c} + 40), Fit(std::int64_t{c} * c)));
      stats.maxHp = stats.hp;
      // The added value is negative: -0.65 to -0.8 at 11. From 14 on the cap holds the first bound
      // at -0.78, short of the second.
      stats.stunResist += w.randf(-std::min(static_cast<float>(c) / 20 + 0.1f, kStunResistLoCap), -0.8f);
      stats.chanceRevive += static_cast<float>(w.rand(1, 7));
      stats.regenHp += static_cast<float>(w.rand(c, Fit(2 * std::int64_t{c})));
    }
  }
  bot.control.startFight = true;
}

}  // namespace tf

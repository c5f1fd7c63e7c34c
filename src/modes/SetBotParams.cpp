#include "modes/SetBotParams.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "battle/BOT.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "modes/BotSetup.h"
#include "platform/scene/World.h"
#include "profile/Keys.h"

namespace tf {

namespace {

constexpr int W = Draw::kWeapons, S = Draw::kSkins, kAlways = Draw::kAlways;

// Steps 0 to 9 of the ladder: the whole set-up of a bot of that step.
constexpr std::array<SetupRow, 10> kLadder{{
    {{8, kAlways}, {1, kAlways}, {0, kAlways}},
    {{9, kAlways}, {1, 4}, {0, kAlways}},
    {{9, kAlways}, {1, 4}, {0, 2}},
    {{9, kAlways}, {1, 4}, {0, 3}},
    {{9, kAlways}, {0, 15}, {0, 3}},
    {{9, kAlways}, {0, 15}, {0, 4}},
    {{9, kAlways}, {0, 15}, {0, 5}},
    {{9, kAlways}, {0, 19}, {0, 5}},
    {{10, kAlways}, {5, 19}, {2, 7}},
    {{8, 11}, {5, 22}, {3, S}},
}};

// In the five-fighter arena with weapons, steps 10 to 13 are drawn again from 8 to 13.
constexpr int kRedrawFirst = 10, kRedrawLast = 13, kRedrawLo = 8, kRedrawHi = 14;
constexpr int kBoostedFrom = 10;    // weapon boosts from this step
constexpr int kBodyBoostFrom = 11;  // body boosts from this step
constexpr int kTopStep = 15;        // steps above count as this one
constexpr Draw kTopDifficult{9, 11};
constexpr int kTopSkinFrom = 4;

}  // namespace

void SetBotParams::Awake() {
  World& w = GetWorld();
  winCoef = keys::winCoef.Get(w.profile());
  if (!noweapon && mode5 && winCoef >= kRedrawFirst && winCoef <= kRedrawLast) winCoef = w.rand(kRedrawLo, kRedrawHi);
  if (winCoef < 0) return;  // no row: the bot keeps its editor settings and has no weapon
  BotParts bot = BotParts::Of(*this);
  if (winCoef < kBoostedFrom) {
    ApplyRow(w, bot, kLadder[static_cast<size_t>(winCoef)], noweapon);
    return;
  }

  bot.bot.Difficult = Take(w, kTopDifficult);
  winCoef = std::min(winCoef, kTopStep);
  const int c = winCoef;
  WeaponMain* weapon = ApplyRow(w, bot, {{bot.bot.Difficult, kAlways}, {c, W}, {kTopSkinFrom, S}}, noweapon);
  if (weapon) {
    weapon->damage += w.randf(static_cast<float>(c - 8), 1.5f * static_cast<float>(c));
    weapon->chanceDisarm += static_cast<float>(w.rand(2, c + 3));
    weapon->chanceCrit += static_cast<float>(w.rand(2, c + 4));
    weapon->critDamage += w.randf(0.1f, 1.1f);
    weapon->stunCoeficient += w.randf(0.1f, 1.3f);
    weapon->lifeSteal += static_cast<float>(w.rand(1, c + 4));
    if (w.rand(0, 4) == 0) weapon->fireDamage += static_cast<float>(w.rand(6, 48));
  }
  if (c < kBodyBoostFrom) return;
  Stats& stats = bot.stats;
  stats.hp += static_cast<float>(w.rand(c + 40, c * c));
  stats.maxHp = stats.hp;
  stats.stunResist += w.randf(-0.1f, -0.8f);
  stats.chanceRevive += static_cast<float>(w.rand(1, 7));
  stats.regenHp += static_cast<float>(w.rand(1, 14));
}

}  // namespace tf

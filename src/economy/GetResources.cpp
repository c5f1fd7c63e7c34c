/*
 * Draws reward amounts into the panel's "Get" fields and pays them into the profile. A mode
 * operation first fills the fields through the Random draws and HalfToFull, then calls
 * SetResource, which sends each amount through SavePref to its profile key and its label. The
 * order matters: a grant pays whatever the fields hold at that moment. They are not cleared
 * afterwards, which lets PayAgain repeat a grant without drawing again.
 */
#include "economy/GetResources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/base/Errors.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "platform/store/Saturate.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "ui/TextLabel.h"

namespace tf {

namespace {
constexpr int kStoryGoldPerLevel = 100, kStoryGoldBase = 2000, kStoryGemsBase = 6, kStoryLevelsPerGem = 4;
constexpr int kStoryRunes = 2, kStoryCraft = 12;
constexpr int kDefeatGoldPerLevel = 50, kDefeatGoldBase = 500, kDefeatCraft = 6;
constexpr int kMultiWinRunes = 1, kMultiWinCraft = 9, kMultiWinGold = 800, kMultiWinGems = 1;
constexpr int kMultiLossCraft = 5, kMultiLossGold = 540;
constexpr int kSurvivalKillsPerRune = 5, kSurvivalCraftBase = 10, kSurvivalGoldPerKill = 200, kSurvivalGoldBase = 500;
constexpr float kSurvivalCraftPerKill = 1.2f;
constexpr int kDailyRunes = 5, kDailyCraft = 50, kDailyGold = 8000, kDailyGems = 25;
constexpr int kScrollChanceOneIn = 6;

// The battle's kill count is no stored value: its amounts are held at the 32-bit limits.
int Held(double v) {
  // The clamp comes before the cast because converting a double outside the int range is undefined
  // in C++. Both int limits are exact as doubles.
  return static_cast<int>(
      std::clamp(v, double{std::numeric_limits<int>::min()}, double{std::numeric_limits<int>::max()}));
}
}  // namespace

// rand(n / 2, n + 1) shifted down by one and back: the same draw, and no n + 1 to overflow.
int GetResources::HalfToFull(int n) { return GetWorld().rand(n / 2 - 1, n) + 1; }

// Reads ShowReward once, so it has to be set before the panel starts; a later change brings no
// control back.
void GetResources::Start() {
  // Exactly one of the two controls survives.
  if (ShowReward)
    GetWorld().Destroy(buttonOk);
  else
    GetWorld().Destroy(buttonReward);
}

// --- mode operations ---

void GetResources::StoryModeRes() {
  const int level = keys::StoryLevelNumber(GetWorld().profile());
  // The product is formed in 64 bits, so a huge stored level cannot overflow before FitStored sees
  // it. Level 10 gives 100 * 10 + 2000 = 3000, from which 1500 to 3000 gold is drawn.
  const int gold = FitStored(std::int64_t{kStoryGoldPerLevel} * level + kStoryGoldBase, keys::StoryLevel.Name(), level,
                             "the story gold reward");
  RandomRunesSource(kStoryRunes);
  RandomCraftSource(kStoryCraft);
  goldGet = HalfToFull(gold);
  // One more gem for every four levels, by whole division: level 10 gives 10 / 4 + 6 = 8, so 4 to
  // 8 gems are drawn.
  gemGet = HalfToFull(level / kStoryLevelsPerGem + kStoryGemsBase);
  SetResource();
}

void GetResources::StoryModeResDefeat() {
  const int level = keys::StoryLevelNumber(GetWorld().profile());
  const int gold = FitStored(std::int64_t{kDefeatGoldPerLevel} * level + kDefeatGoldBase, keys::StoryLevel.Name(),
                             level, "the story defeat gold");
  // With 0 a rune whose chance hits is set to HalfToFull(0), which is 0, and SavePref skips it.
  RandomRunesSource(0);
  RandomCraftSource(kDefeatCraft);
  goldGet = HalfToFull(gold);
  SetResource();
}

void GetResources::MultiplayerModeRes(int wins) {
  if (wins == 1) {
    RandomRunesSource(kMultiWinRunes);
    RandomCraftSource(kMultiWinCraft);
    goldGet = HalfToFull(kMultiWinGold);
    // HalfToFull(1) starts from 1 / 2 = 0, so a victory brings either no gem or one.
    gemGet = HalfToFull(kMultiWinGems);
  } else if (wins == 2) {
    RandomRunesSource(0);
    RandomCraftSource(kMultiLossCraft);
    goldGet = HalfToFull(kMultiLossGold);
    gemGet = HalfToFull(0);  // drawn, always 0
  }
  // Runs for any `wins`. A value other than 1 or 2 draws nothing first, so the amounts already in
  // the fields are what gets paid.
  SetResource();
}

// For 12 kills: runes up to 12 / 5 + 1 = 3, crafting 14 + 10 = 24 (12 to 24 of each), gold 200 *
// 12 + 500 = 2900 (1450 to 2900), gems 6 + 1 = 7 (3 to 7).
void GetResources::SurvivalModeRes(int death) {
  RandomRunesSource(death / kSurvivalKillsPerRune + 1);
  const float craftPerKills = static_cast<float>(death) * kSurvivalCraftPerKill;
  RandomCraftSource(SaturatingAdd(Held(std::trunc(craftPerKills)), kSurvivalCraftBase));
  // Worked out in double, since 200 times a very large kill count would overflow int; Held then
  // brings it back into range.
  goldGet = HalfToFull(Held(double{kSurvivalGoldPerKill} * death + kSurvivalGoldBase));
  // Gems start with the second kill: 1 kill gives 0, 2 give 1 + 1 = 2, 3 still give 2.
  int gems = death / 2 + (death >= 2 ? 1 : 0);
  gemGet = HalfToFull(gems);
  SetResource();
}

void GetResources::DailyReward() {
  // Unlike the battle rewards, no chance is drawn for the runes: each one gets 2 to 5. The gems
  // are a fixed 25.
  RandomRunes100p(kDailyRunes);
  RandomCraftSource(kDailyCraft);
  goldGet = HalfToFull(kDailyGold);
  gemGet = kDailyGems;
  RandomScrollChance();
  SetResource();
  if (ObjectRef menu = GetWorld().Find(objects::Menu)) GetWorld().SendMessage(menu, "ShowGoldGem");
}

// --- grants ---

void GetResources::SetResource() {
  // Each call pays the full amounts again, so a draw meant to be paid once needs exactly one call.
  SavePref(gold, goldGet, keys::gold.Name());
  SavePref(gem, gemGet, keys::gem.Name());
  SavePref(fire, fireGet, keys::fireRune.Name());
  SavePref(star, starGet, keys::starRune.Name());
  SavePref(sun, sunGet, keys::sunRune.Name());
  SavePref(lightning, lightningGet, keys::lightningRune.Name());
  SavePref(water, waterGet, keys::waterRune.Name());
  SavePref(scroll, scrollGet, keys::scrollUpgrade.Name());
  SavePref(wood, woodGet, keys::wood.Name());
  SavePref(iron, ironGet, keys::iron.Name());
  SavePref(rock, rockGet, keys::rock.Name());
  SavePref(powder, powderGet, keys::powder.Name());
  SavePref(lava, lavaGet, keys::lava.Name());
  SavePref(diamond, diamondGet, keys::diamond.Name());
}

// With goldGet 1500 and `more` 2, the loop adds 3000 to the profile and the label ends on 1500 * 3
// = 4500, counting the first grant. The labels are written after the loop because SetResource puts
// the single amount on them each time.
void GetResources::PayAgain(int more) {
  for (int i = 0; i < more; ++i) SetResource();
  const std::pair<const ObjectRef*, int> paid[] = {
      {&gold, goldGet},           {&gem, gemGet},       {&fire, fireGet},     {&star, starGet},      {&sun, sunGet},
      {&lightning, lightningGet}, {&water, waterGet},   {&scroll, scrollGet}, {&wood, woodGet},      {&iron, ironGet},
      {&rock, rockGet},           {&powder, powderGet}, {&lava, lavaGet},     {&diamond, diamondGet}};
  // The test for at least 1 matches SavePref, so a label whose amount was not granted keeps its
  // text. The product is taken in double and held, as it may pass the int range.
  for (const auto& [label, amount] : paid)
    if (GameObject* l = label->Get(); l && amount >= 1)
      SetLabelText(*l, std::to_string(Held(static_cast<double>(amount) * (static_cast<double>(more) + 1))));
}

void GetResources::SavePref(ObjectRef textGo, int num, std::string_view prefName) {
  // An amount of 0 or less changes neither the profile nor the label, so a grant can never take
  // anything away.
  if (num < 1) return;
  keys::IntKey(prefName).Add(GetWorld().profile(), num);
  // A missing label is skipped; the grant above stands.
  if (GameObject* label = textGo.Get()) {
    SetLabelText(*label, std::to_string(num));
    SetLabelColor(*label, Color::White());
  }
}

// --- draws ---

void GetResources::RandomGoldSource(int num) { goldGet = HalfToFull(num); }
void GetResources::RandomGemSource(int num) { gemGet = HalfToFull(num); }
void GetResources::RandomGem100p(int num) { gemGet = num; }

// Every material has its own draw, so with 12 each lands separately between 6 and 12.
void GetResources::RandomCraftSource(int num) {
  woodGet = HalfToFull(num);
  rockGet = HalfToFull(num);
  ironGet = HalfToFull(num);
  powderGet = HalfToFull(num);
  lavaGet = HalfToFull(num);
  diamondGet = HalfToFull(num);
}

void GetResources::RandomRunes100p(int num) {
  fireGet = HalfToFull(num);
  starGet = HalfToFull(num);
  sunGet = HalfToFull(num);
  lightningGet = HalfToFull(num);
  waterGet = HalfToFull(num);
}

void GetResources::RandomRunesSource(int num) {
  // Each rune first draws its chance (1 in 5, 4, 3, 2, 2); only a hit draws the amount.
  struct Gate {
    // A pointer to member, so one loop can write five different fields.
    int GetResources::*amount;
    int oneIn;
  };
  static constexpr Gate kGates[] = {{&GetResources::fireGet, 5},
                                    {&GetResources::starGet, 4},
                                    {&GetResources::sunGet, 3},
                                    {&GetResources::lightningGet, 2},
                                    {&GetResources::waterGet, 2}};
  // The upper bound of rand is left out, so rand(0, 5) gives 0 to 4 and hits 0 one time in 5. A
  // miss leaves the field as it was.
  for (const Gate& g : kGates)
    if (GetWorld().rand(0, g.oneIn) == 0) this->*g.amount = HalfToFull(num);
}

void GetResources::RandomScrollChance() {
  if (GetWorld().rand(0, kScrollChanceOneIn) == 0) scrollGet = 1;
}

// The argument is ignored: the message gives one scroll whatever number comes with it.
void GetResources::ScrollGet(int) { scrollGet = 1; }

}  // namespace tf

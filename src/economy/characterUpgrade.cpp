/*
 * Raises a random skill with each character level and shows the skills page. RandomSkill adds the
 * level and the skill point and remembers the pick in raised_, from which RaisedSaid builds the
 * message. UpdateSkillsInfo and ShowAffordable read everything afresh from the profile, so they
 * have to run after a change to be right. No gems are taken here: RandomSkill expects its caller
 * to have dealt with the price.
 */
#include "economy/characterUpgrade.h"

#include <fmt/format.h>

#include <cstdint>

#include "platform/base/Errors.h"
#include "platform/draw/Render.h"
#include "platform/scene/World.h"
#include "platform/store/Saturate.h"
#include "profile/ObjectNames.h"
#include "ui/TextLabel.h"

namespace tf {

namespace {
// The price grows by 2 gems a level: 30 at level 0, 50 at level 10.
constexpr int kLevelBase = 30, kLevelStep = 2;  // gems
constexpr Color kCanBuy{0, 1, 0, 1}, kCannotBuy{0.5f, 0.5f, 0.5f, 1};
constexpr float kEffectLifetime = 2;                   // seconds the raised skill's effect stays
constexpr std::string_view kSkillCaption = "caption";  // the name label of a skill's place
}  // namespace

// raised_ holds a place in this list counted from 1, and each key's name is also the name of the
// skill's object in the scene. Adding a skill means widening the draw in RandomSkill too.
const std::array<characterUpgrade::Skill, 8> characterUpgrade::kSkills = {{
    {&keys::maxHp, objects::t_s_maxHp},
    {&keys::stunLess, objects::t_s_stunLess},
    {&keys::lifeSteal, objects::t_s_lifeSteal},
    {&keys::speed, objects::t_s_speed},
    {&keys::backDamage, objects::t_s_backDamage},
    {&keys::chanceRevive, objects::t_s_chanceRevive},
    {&keys::regenHp, objects::t_s_regenHp},
    {&keys::critDamage, objects::t_s_critDamage},
}};

int CharacterLevelCost(int charLevel) {
  const std::int64_t cost = std::int64_t{kLevelStep} * charLevel + kLevelBase;
  // A slightly negative level still has a price, -15 giving 0; from -16 on it would be negative
  // and the operation stops.
  if (cost < 0)
    Stop(
        fmt::format("key \"{}\" holds {}, too small for a character level's price", keys::charLevel.Name(), charLevel));
  return FitStored(cost, keys::charLevel.Name(), charLevel, "a character level's price");
}

void characterUpgrade::UpdateSkillsInfo() {
  World& w = GetWorld();
  const ProfileStore& p = w.profile();
  for (const Skill& s : kSkills) SetLabelText(*w.Require(s.label), std::to_string(s.key->Get(p)));
  SetLabelText(*w.Require(objects::t_charLevel), std::to_string(keys::charLevel.Get(p)));
  // Done before the price is written below, because that line may stop on a bad level; by then the
  // buy control is already off.
  ShowAffordable();
  SetLabelText(*w.Require(objects::t_costGemUpgrade), std::to_string(CharacterLevelCost(keys::charLevel.Get(p))));
}

void characterUpgrade::ShowAffordable() {
  World& w = GetWorld();
  const ProfileStore& p = w.profile();
  GameObject& buy = *w.Require(objects::b_skillLevelUp);
  // Off until the price is known: a level whose price cannot be worked out is never sold.
  buy.SetTag("Untagged");
  bool affordable = false;
  // `affordable` starts false, so a price that stops before the assignment leaves the control grey
  // and untagged.
  w.Guard(*this, "the buy control",
          [&] { affordable = keys::gem.Get(p) >= CharacterLevelCost(keys::charLevel.Get(p)); });
  if (auto* sprite = buy.GetComponent<SpriteRenderer>()) sprite->color = affordable ? kCanBuy : kCannotBuy;
  buy.SetTag(affordable ? "Button" : "Untagged");
}

Said characterUpgrade::RaisedSaid() const {
  // 0 means no skill has been raised yet, and the message is then empty.
  if (raised_.value <= 0) return {};
  World& w = GetWorld();
  const Skill& s = kSkills[raised_.value - 1];
  // The skill as its place on the page names it, already in the player's language.
  std::string name(s.key->Name());
  // The key's own name stands in when the place or its caption is not in the scene.
  if (ObjectRef place = w.Find(s.key->Name()))
    if (ObjectRef caption = place->FindChild(kSkillCaption)) name = LabelText(*caption);
  const std::string level = std::to_string(keys::charLevel.Get(w.profile()));
  return {fmt::format("Level {}: +1 {}", level, name), fmt::format("Уровень {}: +1 {}", level, name)};
}

void characterUpgrade::RandomSkill() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  keys::charLevel.Add(p, 1);
  // The upper bound is left out, so this gives 1 to 8, one for each skill, and keeps 0 for "none".
  raised_.value = w.rand(1, 9);
  const Skill& s = kSkills[raised_.value - 1];
  s.key->Add(p, 1);
  // The level and the skill are already written, so a panel without an effect loses only the
  // picture.
  if (!upgradeEffect) return;
  ObjectRef place = w.Require(s.key->Name());
  ObjectRef effect = w.Instantiate(upgradeEffect, place->Position(), upgradeEffect->Rotation(), Object().Ref());
  w.Destroy(effect, kEffectLifetime);
}

}  // namespace tf

// The character screen "100.Character": gems buy character levels, and each level raises one
// of the eight skills, drawn at random, by a point. The buy control "b_skillLevelUp" is the
// menu's: it pays, then sends "RandomSkill" and "UpdateSkillsInfo" here. The control follows
// the gems every frame, as they change from many places (chests, the wheel, the shop).
#pragma once

#include <array>
#include <string_view>

#include "platform/scene/Component.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "ui/Toast.h"

namespace tf {

class characterUpgrade : public Component {
 public:
  ObjectRef upgradeEffect;  // shown on the raised skill's place
  static constexpr std::string_view kNeeds[] = {
      objects::t_charLevel,      objects::t_costGemUpgrade, objects::b_skillLevelUp, objects::t_s_maxHp,
      objects::t_s_stunLess,     objects::t_s_lifeSteal,    objects::t_s_speed,      objects::t_s_backDamage,
      objects::t_s_chanceRevive, objects::t_s_regenHp,      objects::t_s_critDamage};
  TF_COMPONENT(characterUpgrade, upgradeEffect)
  static void Messages(auto& type) {
    type.Message("UpdateSkillsInfo", &characterUpgrade::UpdateSkillsInfo)
        .Message("RandomSkill", &characterUpgrade::RandomSkill);
  }

  void Start() override { UpdateSkillsInfo(); }
  void Update() override { ShowAffordable(); }
  // The labels, the cost and whether the buy control can be pressed.
  void UpdateSkillsInfo();
  // Whether the buy control can be pressed: green and tagged "Button" while the gems cover
  // the next level, grey and untagged otherwise.
  void ShowAffordable();
  // One more level and one more point in a random skill.
  void RandomSkill();
  // What the last RandomSkill raised: "Level 4: +1 SPEED" (empty before one).
  Said RaisedSaid() const;

  // A skill: its key (also the name of the scene object the effect shows on) and its label.
  struct Skill {
    const keys::IntKey* key;
    std::string_view label;
  };
  // By skill number 1 to 8.
  static const std::array<Skill, 8> kSkills;

 private:
  Transient<int> raised_;  // 1 + the index of the skill the last level raised, 0 for none
};

// Gems the next character level costs: 30, then 2 more for every level already bought.
// Stops the running operation, naming "charLevel", when the price would not fit in 0 to the
// largest 32-bit number.
int CharacterLevelCost(int charLevel);

}  // namespace tf

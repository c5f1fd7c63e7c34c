// A bot of the ladder arenas, made as strong as the player's step on the ladder ("winCoef"):
// difficulty, skin and weapon by one fixed table, and from step 10 random boosts to its
// weapon, from step 11 to its body too. Runs once, when the bot is created.
#pragma once

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class SetBotParams : public Component {
 public:
  int winCoef = 0;        // the ladder step used for this bot (a copy; never written back)
  bool mode5 = false;     // a bot of the five-fighter arena with weapons
  bool noweapon = false;  // a bot of the arena without weapons: no weapon, no weapon boosts
  static constexpr std::string_view kNeeds[] = {objects::WeaponCollector, objects::SkinCollector};
  TF_COMPONENT(SetBotParams, winCoef, mode5, noweapon)

  void Awake() override;
};

}  // namespace tf

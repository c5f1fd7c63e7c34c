// A survival bot, as strong as the kill count when it comes: the first five are weaker than
// their template, later ones get stronger weapons and, from the twelfth, stronger bodies,
// without limit. Runs once, when the bot is created; the bot then fights at once.
#pragma once

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class SetBotSurvival : public Component {
 public:
  int winCoef = 0;        // c: the battle manager's kill count when the bot was created
  bool noweapon = false;  // no weapon and no weapon boosts
  static constexpr std::string_view kNeeds[] = {objects::WeaponCollector, objects::SkinCollector, objects::MainConfig};
  TF_COMPONENT(SetBotSurvival, winCoef, noweapon)

  void Awake() override;
};

}  // namespace tf

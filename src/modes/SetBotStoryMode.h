// A bot of the late story arenas ("18" to "22", replayed from level 18 on), as strong as the
// story level: its strength c is the level minus 16 and every boost grows with it, so each
// later level is harder without end. Runs once, when the bot is created; the bot then fights
// at once, without waiting for the start signal.
#pragma once

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class SetBotStoryMode : public Component {
 public:
  int winCoef = 0;        // c: the story level minus 16
  bool noweapon = false;  // no weapon and no weapon boosts
  static constexpr std::string_view kNeeds[] = {objects::WeaponCollector, objects::SkinCollector};
  TF_COMPONENT(SetBotStoryMode, winCoef, noweapon)

  void Awake() override;
};

}  // namespace tf

// The showcase arena's loop ("videoRecord"): bots fight with no hero; once one fighter (or
// none) is left standing, or the battle has gone on too long, the arena starts again.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class showcaseLoop : public Component {
 public:
  float restartAfter = 3;    // seconds after the battle is decided
  float longestBattle = 90;  // seconds before a battle that drags on starts again anyway
  float decided = -1;        // seconds since the battle was decided, -1 while it is not
  float battleTime = 0;
  TF_COMPONENT(showcaseLoop, restartAfter, longestBattle, decided, battleTime)

  void Update() override;
};

}  // namespace tf

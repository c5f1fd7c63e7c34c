// The end-of-battle screen: the title shows after 1 second, the reward panel slides in at
// 4.1 seconds over a backdrop that fades in, then the panel's contents show.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class victoryMainScreen : public Component {
 public:
  ObjectRef resurces;         // the reward panel
  ObjectRef resurcesBg;       // the backdrop behind it
  ObjectRef resurcesContain;  // the panel's contents
  ObjectRef textVictory;      // the title
  bool defeat = false;
  float timer = 0, timer2 = 0;
  int step = 0;  // 0..3
  TF_COMPONENT(victoryMainScreen, resurces, resurcesBg, resurcesContain, textVictory, defeat, timer, timer2, step)

  void Start() override;
  void Update() override;
};

}  // namespace tf

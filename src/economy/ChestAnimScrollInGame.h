// The scroll chest of a story victory: 1.5 seconds after it was created it shows the scroll
// and grants one upgrade scroll; then the closed chest slides away downward.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class ChestAnimScrollInGame : public Component {
 public:
  ObjectRef ChestAnim;  // the closed chest picture
  ObjectRef GetWeapon;  // the scroll picture
  float timer = 0;      // seconds since the chest was created
  int step = 0;         // 1 once opened
  TF_COMPONENT(ChestAnimScrollInGame, ChestAnim, GetWeapon, timer, step)

  void Start() override;
  void Update() override;
};

}  // namespace tf

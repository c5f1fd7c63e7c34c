// A floating damage or heal number: pops from 0.8 to 1.1 times its size, settles, fades out.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class dmgTextEffect : public Component {
 public:
  float timer = 0;    // frame time summed; nothing reads it
  float speed = 0;    // scale change per second
  float start_x = 0;  // x scale before the pop
  int step = 0;       // 0 growing, 1 settling and fading
  float timer2 = 1;   // the text's alpha
  TF_COMPONENT(dmgTextEffect, timer, speed, start_x, step, timer2)

  void Start() override;
  void Update() override;

  // The largest scale the number will take from now on, and (at most) how long it still shows.
  float LargestScaleAhead() const;
  float SecondsAhead() const;
};

}  // namespace tf

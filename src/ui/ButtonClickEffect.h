// The pop of a tapped control: it shrinks to 0.8 of its size, grows to 1.1 times, settles
// back and removes itself. Added at run time to the tapped object. The pop follows the x of
// the scale and keeps the control's proportions, so a wide button ends as it began.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class ButtonClickEffect : public Component {
 public:
  float timer = 0;
  float speed = 0;    // scale units per second
  float start_x = 0;  // x of the local scale before the pop
  int step = 0;       // 0 growing, 1 settling
  TF_COMPONENT(ButtonClickEffect, timer, speed, start_x, step)

  void Start() override;
  void Update() override;

 private:
  // The scale with x at `x`, in the proportions the control had before the pop.
  void SetScaleX(float x);
  Transient<Vec3> startScale_;
};

}  // namespace tf

// Small motion components of fighter and scene templates.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

// Keeps a body part on its anchor point on the body: puts it back there once it has drifted
// farther than maxDrift (metres) from it; nearer, its hinge alone holds it. Teleporting every
// limb every frame cost a broadphase re-insertion per limb; 0 puts it back every frame.
class bodyPointFix : public Component {
 public:
  ObjectRef pivot;
  float maxDrift = 0;
  TF_COMPONENT(bodyPointFix, pivot, maxDrift)
  void Update() override;
};

// Draws its line from a to b.
class lineRenderPivots : public Component {
 public:
  ObjectRef a, b;
  TF_COMPONENT(lineRenderPivots, a, b)
  void Update() override;
};

// Spins about the screen axis at 300 degrees per second.
class rotateZ : public Component {
 public:
  TF_COMPONENT(rotateZ)
  void Update() override;
};

// Swings about the screen axis like a pendulum whose speed peaks at the ends of its range.
class rotatePingPongZ : public Component {
 public:
  float maxTime = 0, speed = 0, timer = 0;
  int side = 0;  // 1 counts the timer down, 0 up
  TF_COMPONENT(rotatePingPongZ, maxTime, speed, timer, side)
  void Update() override;
};

// A second hp bar that lags behind the real one.
class lerpVector3 : public Component {
 public:
  ObjectRef mainHpBar;
  TF_COMPONENT(lerpVector3, mainHpBar)
  void Update() override;
};

}  // namespace tf

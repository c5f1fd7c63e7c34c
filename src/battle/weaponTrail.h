// A streak behind a weapon flying free while it can still hurt: after a release or a disarm,
// until it forgets its last holder. A held weapon and a harmless one draw none.
#pragma once

#include <deque>

#include "platform/scene/Component.h"

namespace tf {

class weaponTrail : public Component {
 public:
  int segments = 6;           // lines drawn behind the weapon
  float sampleEvery = 0.03f;  // seconds between the points of the streak
  float width = 0.3f;         // of the newest segment; older ones thin out
  Color color{1, 0.91f, 0.66f, 0.75f};
  float minSpeed = 3;  // slower than this it draws nothing
  int sortingOrder = 7;
  TF_COMPONENT(weaponTrail, segments, sampleEvery, width, color, minSpeed, sortingOrder)

  void Start() override;
  void Update() override;
  // Whether the weapon flies free and can still hurt.
  bool Dangerous() const;

 private:
  void Hide();
  struct State {
    std::deque<Vec3> points;  // newest first
    float sinceSample = 0;
    std::vector<ObjectRef> lines;
  };
  Transient<State> state_;
};

}  // namespace tf

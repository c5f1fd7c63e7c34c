// The hp bar over a fighter: detached from the ragdoll so it never turns, follows the body.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class hpBar : public Component {
 public:
  ObjectRef hpbar;  // the bar's scale object (x scale = health fraction)
  ObjectRef parnt;  // the body the bar belongs to
  TF_COMPONENT(hpBar, hpbar, parnt)

  void Start() override;
  void Update() override;
};

}  // namespace tf

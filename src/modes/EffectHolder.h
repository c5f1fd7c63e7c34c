// Holds a copy of an effect on a fighter for 4 seconds (the revive effect).
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class EffectHolder : public Component {
 public:
  ObjectRef effectTemplate;  // the effect to copy
  ObjectRef obj;             // the object followed
  TF_COMPONENT(EffectHolder, effectTemplate, obj)
  static void Messages(auto& type) { type.Message("DoScript", &EffectHolder::DoScript); }

  void DoScript(ObjectRef target);

  void Update() override;
};

}  // namespace tf

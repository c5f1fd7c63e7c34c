// Keeps the menu's multiplayer button locked (greyed, not a button) until the story has
// passed level 10; its caption goes once it unlocks. While locked, the caption is the button's
// second line and the button's own label rises by `lockedLabelRise` to make room for it.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class unlockOnline : public Component {
 public:
  ObjectRef texts;  // the caption that says how to unlock
  ObjectRef label;  // the button's own label
  float lockedLabelRise = 0;
  TF_COMPONENT(unlockOnline, texts, label, lockedLabelRise)

  void Start() override;
};

}  // namespace tf

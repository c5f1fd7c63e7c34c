// Keeps the menu's multiplayer button locked (greyed, not a button) until the story has
// passed level 10; its caption goes once it unlocks.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class unlockOnline : public Component {
 public:
  ObjectRef texts;  // the caption that says how to unlock
  TF_COMPONENT(unlockOnline, texts)

  void Start() override;
};

}  // namespace tf

// An arrow around the hero pointing at a far bot; hidden while the bot is near.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class arrowEnemy : public Component {
 public:
  ObjectRef parentBot;  // the bot's body pointed at
  ObjectRef Hero;       // the hero's body
  TF_COMPONENT(arrowEnemy, parentBot, Hero)

  void Start() override;
  void Update() override;
};

}  // namespace tf

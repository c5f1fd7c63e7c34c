// An arrow around the hero pointing at a far bot; hidden while the bot is near.
#pragma once

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class arrowEnemy : public Component {
 public:
  ObjectRef parentBot;  // the bot's body pointed at
  ObjectRef Hero;       // the hero's body
  static constexpr std::string_view kNeeds[] = {objects::HERO};
  TF_COMPONENT(arrowEnemy, parentBot, Hero)

  void Start() override;
  void Update() override;
};

}  // namespace tf

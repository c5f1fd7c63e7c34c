// The story level's label: travels with the camera and reads "LEVEL " and the stored level.
// Outside the story it removes itself.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class levelTextNum : public Component {
 public:
  ObjectRef texts;  // the label that shows the level
  TF_COMPONENT(levelTextNum, texts)

  void Start() override;
};

}  // namespace tf

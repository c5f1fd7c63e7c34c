// The story level's label: travels with the camera and reads "LEVEL " and the stored level.
// Outside the story it removes itself.
#pragma once

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class levelTextNum : public Component {
 public:
  ObjectRef texts;  // the label that shows the level
  static constexpr std::string_view kNeeds[] = {objects::MainConfig};
  TF_COMPONENT(levelTextNum, texts)

  void Start() override;
};

}  // namespace tf

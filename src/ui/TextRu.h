// The Russian variant of a label: on a player whose system language is Russian (or a run
// with --lang ru) the label on the same object shows `ru` instead of its English text (a
// text field: its placeholder).
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace tf {

class TextRu : public Component {
 public:
  std::string ru;
  TF_COMPONENT(TextRu, ru)

  void Awake() override;
};

}  // namespace tf

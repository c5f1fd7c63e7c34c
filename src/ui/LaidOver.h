// Marks a text laid over another drawing on purpose (a count on its badge, a number over its
// icon): the layout rule that no text meets another text or a control, nor leaves its panel,
// lets this object's texts and those under it do so. Holds nothing and does nothing.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class LaidOver : public Component {
 public:
  TF_COMPONENT(LaidOver)
};

}  // namespace tf

// A text's Russian variant: on its first frame, on a Russian system, the object's text becomes
// `rus`, with every "\n" (backslash and n) and every "*" read as a line break.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace tf {

class translateLanguages : public Component {
 public:
  std::string rus;       // the Russian text; empty leaves the text as it is
  bool canvass = false;  // the text is an overlay text label (or a text field's hint), not a world text mesh
  TF_COMPONENT(translateLanguages, rus, canvass)

  void Start() override;
};

// `rus` with its line-break marks turned into line breaks.
std::string RussianLines(const std::string& rus);

}  // namespace tf

#include "ui/UiComponents.h"

#include "ui/ButtonClickEffect.h"
#include "ui/TextRu.h"

namespace tf {

void RegisterUiComponents(ComponentRegistry& r) {
  r.Register<ButtonClickEffect>();
  r.Register<TextRu>();
}

}  // namespace tf

#include "ui/UiComponents.h"

#include "ui/ButtonClickEffect.h"

namespace tf {

void RegisterUiComponents(ComponentRegistry& r) {
  r.Register<ButtonClickEffect>();
}

}  // namespace tf

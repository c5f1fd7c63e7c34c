/*
 * Registers the click pop, the text components and the toast with the registry the caller passes
 * in.
 */
#include "ui/UiComponents.h"

#include "ui/ButtonClickEffect.h"
#include "ui/LaidOver.h"
#include "ui/Toast.h"
#include "ui/translateLanguages.h"

namespace tf {

void RegisterUiComponents(ComponentRegistry& r) {
  r.Register<ButtonClickEffect>();
  r.Register<LaidOver>();
  r.Register<translateLanguages>();
  r.Register<Toast>();
}

}  // namespace tf

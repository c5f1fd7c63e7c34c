#include "ui/TextRu.h"

#include "platform/controls/Ui.h"
#include "platform/scene/World.h"
#include "platform/services/AppServices.h"
#include "ui/TextLabel.h"

namespace tf {

std::string PlayerLanguage(World& world) {
  AppServices* app = world.services().app;
  return app ? app->SystemLanguage() : "en";
}

void TextRu::Awake() {
  if (ru.empty() || PlayerLanguage(GetWorld()) != "ru") return;
  // A text field shows its hint in Russian; a label its text.
  if (auto* field = Object().GetComponent<InputField>()) field->placeholder = ru;
  else SetLabelText(Object(), ru);
}

}  // namespace tf

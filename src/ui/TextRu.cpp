#include "ui/TextRu.h"

#include "platform/controls/Ui.h"
#include "platform/scene/World.h"
#include "ui/Language.h"
#include "ui/TextLabel.h"

namespace tf {

void TextRu::Awake() {
  if (ru.empty() || PlayerLanguage(GetWorld()) != "ru") return;
  // A text field shows its hint in Russian; a label its text.
  if (auto* field = Object().GetComponent<InputField>()) field->placeholder = ru;
  else SetLabelText(Object(), ru);
}

}  // namespace tf

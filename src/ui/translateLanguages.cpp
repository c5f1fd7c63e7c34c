/*
 * Replaces an object's text once, at Start, after RussianLines has turned the break marks into
 * real line breaks.
 */
#include "ui/translateLanguages.h"

#include "platform/controls/Ui.h"
#include "platform/draw/Render.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/services/AppServices.h"

namespace tf {

std::string RussianLines(const std::string& rus) {
  std::string out;
  out.reserve(rus.size());
  for (size_t i = 0; i < rus.size(); ++i) {
    // The bounds check keeps a lone backslash at the end as it is, and the extra step skips the n.
    if (rus[i] == '\\' && i + 1 < rus.size() && rus[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else if (rus[i] == '*') {
      out += '\n';
    } else {
      out += rus[i];
    }
  }
  return out;
}

void translateLanguages::Start() {
  const AppServices* app = GetWorld().services().app;
  if (rus.empty() || !app || app->SystemLanguage() != "ru") return;
  std::string text = RussianLines(rus);
  // The flag decides which components are tried: when set, a TextMesh is left alone, and Text wins
  // over InputField.
  if (canvass) {
    if (auto* label = Object().GetComponent<Text>())
      label->text = text;
    else if (auto* field = Object().GetComponent<InputField>())
      field->placeholder = text;  // its hint
  } else if (auto* mesh = Object().GetComponent<TextMesh>()) {
    mesh->text = text;
  }
}

}  // namespace tf

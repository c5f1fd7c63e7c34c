/*
 * Reads and writes a label through whichever component the object carries, trying the world
 * TextMesh first and the overlay Text second.
 */
#include "ui/TextLabel.h"

#include "platform/controls/Ui.h"
#include "platform/draw/Render.h"
#include "platform/scene/GameObject.h"

namespace tf {

bool SetLabelText(GameObject& o, std::string_view text) {
  // The comma operator assigns first and then returns true, so on an object with both components
  // only the TextMesh changes.
  if (auto* t = o.GetComponent<TextMesh>()) return t->text = std::string(text), true;
  if (auto* t = o.GetComponent<Text>()) return t->text = std::string(text), true;
  return false;
}

bool SetLabelColor(GameObject& o, Color color) {
  if (auto* t = o.GetComponent<TextMesh>()) return t->color = color, true;
  if (auto* t = o.GetComponent<Text>()) return t->color = color, true;
  return false;
}

std::string LabelText(const GameObject& o) {
  if (auto* t = o.GetComponent<TextMesh>()) return t->text;
  if (auto* t = o.GetComponent<Text>()) return t->text;
  return {};
}

Color LabelColor(const GameObject& o) {
  if (auto* t = o.GetComponent<TextMesh>()) return t->color;
  if (auto* t = o.GetComponent<Text>()) return t->color;
  // Without a label the result is a default-constructed Color.
  return {};
}

}  // namespace tf

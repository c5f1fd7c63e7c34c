// Text labels as the game's screens use them: an object that carries a world text mesh or an
// overlay text label. Callers need not know which of the two a screen chose.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Math.h"

namespace tf {

class GameObject;

// Sets the text of the object's label; false when the object carries no label.
bool SetLabelText(GameObject& object, std::string_view text);
bool SetLabelColor(GameObject& object, Color color);
// The label's text, or "" without a label.
std::string LabelText(const GameObject& object);
Color LabelColor(const GameObject& object);

}  // namespace tf

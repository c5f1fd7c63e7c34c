// Chests opened in the main menu: the message "OpenChest" with "type" or "type;amount" (the
// chest type and amount of ChestAnimOpen) makes a chest window in front of the menu's camera
// and grants its contents at once, in the frame of the message (the frame that took the
// chest's price). Left out, the amount stays the window's own (0, so the type's default); 0
// also means the type's default. The window then opens with its animation, which only shows
// what was granted, and is closed by its own "b_destroyParent" at any moment. After a weapon
// chest the inventory grid is built again, so the item a chest wrote straight into the
// profile shows at once.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace tf {

class MenuChestOpener : public Component {
 public:
  ObjectRef ChestOpen;  // the chest window template (with ChestAnimOpen)
  TF_COMPONENT(MenuChestOpener, ChestOpen)
  static void Messages(auto& type) { type.Message("OpenChest", &MenuChestOpener::OpenChest); }

  // Opens a chest; stops, naming the argument, when it is not "type" or "type;amount".
  void OpenChest(const std::string& typeAndAmount);
};

}  // namespace tf

// Chests opened in the main menu: the message "OpenChest" with "type" or "type;amount" (the
// chest type and amount of ChestAnimOpen; amount 0 or left out: the type's default) makes a
// chest window in front of the menu's camera. The window opens with its animation and is closed
// by its own "b_destroyParent". Once a chest has granted a weapon, the inventory grid is built
// again, so an item a chest wrote straight into the profile shows at once.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class MenuChestOpener : public Component {
 public:
  ObjectRef ChestOpen;  // the chest window template (with ChestAnimOpen)
  TF_COMPONENT(MenuChestOpener, ChestOpen)
  static void Messages(auto& type) { type.Message("OpenChest", &MenuChestOpener::OpenChest); }

  // Opens a chest; stops, naming the argument, when it is not "type" or "type;amount".
  void OpenChest(const std::string& typeAndAmount);
  void Update() override;

 private:
  Transient<std::vector<ObjectRef>> waiting_;  // chests not opened yet
};

}  // namespace tf

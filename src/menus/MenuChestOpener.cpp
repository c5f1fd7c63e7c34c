#include "menus/MenuChestOpener.h"

#include "economy/ChestAnimOpen.h"
#include "platform/base/Errors.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"

namespace tf {

void MenuChestOpener::OpenChest(const std::string& typeAndAmount) {
  World& w = GetWorld();
  const size_t sep = typeAndAmount.find(';');
  int type = 0, amount = 0;
  const bool ok = TryParseInt(typeAndAmount.substr(0, sep), type) &&
                  (sep == std::string::npos || TryParseInt(typeAndAmount.substr(sep + 1), amount));
  if (!ok) Stop("OpenChest needs \"type\" or \"type;amount\" in whole numbers, not \"" + typeAndAmount + "\"");
  ObjectRef camera = w.MainCamera();
  if (!camera) Stop("OpenChest: the menu has no main camera to open the chest in front of");
  ObjectRef chest = w.Instantiate(ChestOpen, camera->Position(), ChestOpen->Rotation());
  auto& anim = World::RequireOn<ChestAnimOpen>(*chest);
  anim.chestType = type;
  if (sep != std::string::npos) anim.chestAmount = amount;  // "type" alone keeps the window's own amount
  // Granted in this frame, the frame of the chest's price; the window only shows it.
  anim.Grant();
  if (type < 0)
    if (ObjectRef menu = w.Find(objects::Menu)) w.SendMessage(menu, "UpdateItemsView");
}

}  // namespace tf

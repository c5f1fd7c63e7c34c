/*
 * Routes a chest request to the place that can show it: the menu's chest screen by message, or a
 * new copy of the template that is filled in and granted here.
 */
#include "economy/ChestWindow.h"

#include "economy/ChestAnimOpen.h"
#include "platform/base/Errors.h"
#include "platform/scene/FieldByName.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"

namespace tf {

void OpenChestWindow(World& w, ObjectRef chestTemplate, int chestType, std::optional<int> chestAmount) {
  ChestAnimOpen::RequireGrantable(w.profile(), chestType);
  if (ObjectRef chests = w.Find(objects::MenuChests)) {
    std::string arg = std::to_string(chestType);
    // Type 1 with amount 85 is sent as "1;85", and type -2 without an amount as "-2".
    if (chestAmount) arg += ";" + std::to_string(*chestAmount);
    w.SendMessage(chests, kOpenChestMessage, arg);
    return;
  }
  ObjectRef camera = w.MainCamera();
  if (!camera) Stop("there is no main camera to open the chest in front of");
  ObjectRef chest = w.Instantiate(chestTemplate, camera->Position(), chestTemplate->Rotation());
  Component* anim = chest->GetComponentByTypeName("ChestAnimOpen");
  if (!anim) Stop(chest->Path() + " has no ChestAnimOpen");
  int* type = FieldByName<int>(*anim, "chestType");
  int* amount = FieldByName<int>(*anim, "chestAmount");
  if (!type || !amount) Stop(anim->Describe() + " has no chestType or chestAmount");
  *type = chestType;
  if (chestAmount) *amount = *chestAmount;
  // Must follow both assignments: Grant reads type and amount, and a second call would do nothing.
  if (auto* chestAnim = dynamic_cast<ChestAnimOpen*>(anim)) chestAnim->Grant();
}

}  // namespace tf

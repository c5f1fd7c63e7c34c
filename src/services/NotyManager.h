// The reminders that call a player back: on its first frame the component on "Notifications"
// registers the channel and schedules four reminders, one, two, four and almost six days from
// now; the main menu schedules the first and the second again each time it starts. Each
// scheduling cancels the reminder of the same name scheduled before, so a player who keeps
// coming back never sees them and they never pile up.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace tf {

class NotyManager : public Component {
 public:
  TF_COMPONENT(NotyManager)
  static void Messages(auto& type) {
    type.Message("Notify", &NotyManager::Notify)
        .Message("Notify4", &NotyManager::Notify4)
        .Message("Notify2", &NotyManager::Notify2)
        .Message("Notify6", &NotyManager::Notify6);
  }

  void Start() override;

  void Notify();   // "FREE CHEST!" in 24 hours
  void Notify4();  // "FREE EPIC WEAPON!" in 100 hours
  void Notify2();  // "Someone crafted epic weapon!" in 48 hours
  void Notify6();  // "YOU ARE CALLED TO FIGHT!" in 140 hours

  // The texts in the player's language, in the pairs of Notify, Notify4, Notify2 and Notify6.
  std::string Titles();
  std::string Descript();
  std::string Titles2();
  std::string Descript2();
  std::string Titles3();
  std::string Descript3();
  std::string Titles6();
  std::string Descript6();

  // The channel every reminder goes on.
  static constexpr const char* kChannelId = "channel_id";
  static constexpr const char* kChannelName = "Default Channel";
  static constexpr const char* kChannelDescription = "Generic notifications";
  static constexpr int kChannelImportance = 4;  // high

 private:
  bool Russian();
};

}  // namespace tf

// The arena's opening: shows "3", "2", "1", "FIGHT!" (scene data) one after another and,
// with the last, raises the battle manager's start flag. It counts game time, so an offer
// that pauses the battle at the start holds the countdown too; it begins only once no
// full-screen ad covers the screen.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"
#include "profile/ObjectNames.h"

namespace tf {

class FightCountdown : public Component {
 public:
  ObjectRef label;                 // the text shown; none: this object's own
  std::vector<std::string> texts;  // shown in order; the last one starts the fight
  float delay = 0;                 // seconds before the first text
  float stepTime = 1;              // seconds each text but the last stays
  float fightHold = 1;             // seconds the last text stays after the fight starts
  static constexpr std::string_view kNeeds[] = {objects::MainConfig};
  TF_COMPONENT(FightCountdown, label, texts, delay, stepTime, fightHold)

  void Start() override;

 private:
  Routine Run();
  GameObject& Label() const;
};

}  // namespace tf

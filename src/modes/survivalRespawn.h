// Survival's stream of bots, on "_MainConfig" beside the battle manager: a bot comes on the
// first frame and another in the frame the kill count changes, at the spawn point on the side
// away from the hero ("resp2" while the hero is left of x = -27, else "resp1").
#pragma once

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class survivalRespawn : public Component {
 public:
  ObjectRef botTemplate;  // the bot fighter to copy; its "_BodyMain" carries SetBotSurvival
  ObjectRef HERO;         // the hero's "_BodyMain" (or "HERO" itself without one)
  ObjectRef resp;         // the spawn point chosen last
  int death = 0;          // the kill count read this frame
  int oldDeath = 0;       // the kill count of the frame before
  bool needResp = false;  // a new bot is due
  static constexpr std::string_view kNeeds[] = {objects::HERO, objects::resp1, objects::resp2};
  TF_COMPONENT(survivalRespawn, botTemplate, HERO, resp, death, oldDeath, needResp)

  // Chooses the spawn point by the hero's side of x = -27.
  void CheckHeroPos();

  void Start() override;
  void Update() override;
};

}  // namespace tf

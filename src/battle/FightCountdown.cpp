#include "battle/FightCountdown.h"

#include "battle/MainConfig.h"
#include "platform/overlays/Ads.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"
#include "ui/TextLabel.h"

namespace tf {

GameObject& FightCountdown::Label() const { return label ? *label : Object(); }

void FightCountdown::Start() {
  if (label) label->SetActive(false);
  GetWorld().StartRoutine(*this, Run());
}

Routine FightCountdown::Run() {
  // A full-screen ad over the new arena (the interstitial after a battle) holds the opening:
  // the player sees all of it once the ad is closed.
  while (AdsService* ads = GetWorld().services().ads) {
    if (!ads->Covering()) break;
    co_await WaitSeconds{0};
  }
  if (delay > 0) co_await WaitSeconds{delay};
  for (size_t i = 0; i < texts.size(); ++i) {
    GameObject& shown = Label();
    SetLabelText(shown, texts[i]);
    shown.SetActive(true);
    if (i + 1 < texts.size()) co_await WaitSeconds{stepTime};
  }
  GetWorld().Require<MainConfig>(objects::MainConfig).startFight = true;
  co_await WaitSeconds{fightHold};
  if (label) label->SetActive(false);
}

}  // namespace tf

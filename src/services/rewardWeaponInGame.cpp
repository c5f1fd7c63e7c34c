/*
 * Counts story battles and shows the weapon offer when the count reaches 4, or removes it at once.
 * The helpers above Start also serve the revive offer.
 */
#include "services/rewardWeaponInGame.h"

#include "battle/MainConfig.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "platform/store/Saturate.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {
constexpr int kBattlesBetweenOffers = 3;  // the offer comes when the count passes 3
}

void TakeTheView(GameObject& offer) {
  offer.SetParent(offer.GetWorld().MainCamera());
  offer.SetLocalPosition({0, 0, 0});
}

ObjectRef PauseUnderOffer(World& w) {
  w.time().timeScale = 0;
  ObjectRef pause = w.Find(objects::ButtonPause);
  if (pause) pause->SetActive(false);
  // Callers keep this reference for ShowPauseAgain; it is empty when the scene has no pause
  // control.
  return pause;
}

void ShowPauseAgain(const ObjectRef& pause) {
  if (GameObject* p = pause.Get(); p && !p->BeingRemoved()) p->SetActive(true);
}

void rewardWeaponInGame::Start() {
  World& w = GetWorld();
  if (w.Require<MainConfig>(objects::MainConfig).StoryMode) {
    ProfileStore& p = w.profile();
    const int count = keys::DoWeapRew.Add(p, 1);
    // Counts 1 to 3 fall through to Destroy; 4 shows the offer and restarts from 0.
    if (count > kBattlesBetweenOffers) {
      TakeTheView(Object());
      keys::DoWeapRew.Set(p, 0);
      pauseHidden_.value = PauseUnderOffer(w);
      return;
    }
  }
  w.Destroy(Object().Ref());
}

void rewardWeaponInGame::OnDestroy() { ShowPauseAgain(pauseHidden_.value); }

}  // namespace tf

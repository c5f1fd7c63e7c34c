/*
 * Runs small tutorial links that hand over by activating nextObject. A dialog holds game time at
 * zero until a tap, a zone fires when the hero enters it, and a wait ends when no item is right of
 * posX.
 */
#include "modes/TutorialChain.h"

#include "battle/MainConfig.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {
void ShowIfSet(ObjectRef o) {
  if (GameObject* g = o.Get()) g->SetActive(true);
}
}  // namespace

void dialogTexts::Start() {
  if (falseActive) Object().SetActive(false);
}

void dialogTexts::Update() {
  if (alwaysOn) return;
  World& w = GetWorld();
  w.time().timeScale = 0;
  if (w.input().pressBegan && timer > kTapAfter) {
    w.time().timeScale = 1;
    ShowIfSet(nextObject);
    Object().SetActive(false);
    if (finishStage) w.Require<MainConfig>(objects::MainConfig).Victory();
  }
  // Unscaled, because the dialog itself stops scaled time. From -0.1, taps count after about 0.6
  // real seconds.
  timer += w.time().unscaledDeltaTime;
}

void triggerAction::Start() {
  if (falseActive) Object().SetActive(false);
}

void triggerAction::Update() {
  if (GameObject* p = positionObject.Get()) Object().SetPosition(p->Position());
}

void triggerAction::OnTriggerEnter2D(Collider2D& other) {
  if (other.Object().Tag() != "Hero") return;
  World& w = GetWorld();
  Object().SetActive(false);
  w.Destroy(Object().Ref());
  ShowIfSet(nextObject);
}

void tutorialOne::Update() {
  // An item that is gone does not hold the wait back.
  for (const ObjectRef& item : items)
    if (const GameObject* o = item.Get(); o && o->Position().x > posX) return;
  World& w = GetWorld();
  ShowIfSet(nextObject);
  w.Destroy(Object().Ref());
  if (destObject) w.Destroy(destObject);
}

}  // namespace tf

/*
 * Runs the screen as a small state machine: Update adds frame time to timer, and step climbs from
 * 0 to 3, so each switch happens once.
 */
#include "battle/victoryMainScreen.h"

#include "platform/draw/Render.h"
#include "platform/scene/World.h"

namespace tf {

namespace {
constexpr float kTitleAfter = 1;
constexpr float kPanelAfter = 4.1f;
constexpr float kContentsAfterFade = 0.85f;
constexpr Vec3 kOutOfView{999, 999, 999};
constexpr Color kDefeatBackdrop{0.078f, 0, 0.032f, 0};  // dark red
constexpr Color kVictoryBackdrop{0, 0, 0.08f, 0};       // dark blue
}  // namespace

void victoryMainScreen::Start() {
  resurcesContain->SetActive(false);
  resurces->SetPosition(kOutOfView);
  textVictory->SetActive(false);
}

void victoryMainScreen::Update() {
  timer += GetWorld().time().deltaTime;
  if (timer > kTitleAfter && step == 0) {
    textVictory->SetActive(true);
    step = 1;
  }
  if (timer > kPanelAfter) {
    if (step == 1) {
      step = 2;
      resurces->SetLocalPosition({0, 0, 0});  // slides into the screen
    }
    // Counts from the frame in which timer passes 4.1, so the contents show at about 4.95 seconds.
    timer2 += GetWorld().time().deltaTime;
    Color c = defeat ? kDefeatBackdrop : kVictoryBackdrop;
    c.a = timer2;
    World::RequireOn<SpriteRenderer>(*resurcesBg).color = c;
  }
  // The stages are tested in order, so a single very long frame can pass through them all.
  if (timer2 > kContentsAfterFade && step == 2) {
    resurcesContain->SetActive(true);
    step = 3;
  }
}

}  // namespace tf

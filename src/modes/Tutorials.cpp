/*
 * Drives the first battles as step machines: each update runs the current step's block, and a step
 * that ends can fall through to the next in the same frame. Dialog steps stop the game by setting
 * the time scale to 0, count unscaled time, and set it back to 1 on a tap. The parts meet through
 * the step fields: introHints waits for TUTORIAL1new to reach its fight, and weaponArrow writes
 * the step that lets TUTORIAL2 finish. firstBattleOff stands apart and ends its battle by fading
 * out and loading the next scene.
 */
#include "modes/Tutorials.h"

#include <cmath>
#include <numbers>

#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "platform/draw/Render.h"
#include "platform/overlays/Joystick.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "profile/FirstStart.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {

// The marked area of the first battle: the hero is in once he is right of and above this.
constexpr float kAreaLeft = -25;
constexpr float kAreaBottom = 2;
constexpr Vec3 kOpponentView{-14.5f, 6.5f, -5};
constexpr float kGlide = 2.5f;          // camera interpolation per unscaled second
constexpr float kOpponentLook = 1.05f;  // seconds on the opponent
constexpr float kBackToHero = 1.5f;     // timer3 value that ends the look back at the hero
constexpr float kHeroViewZ = -10;
constexpr float kBeforeTapNotice = 2.5f;  // seconds before "tap to continue" shows
constexpr float kFirstDialogAfter = 0.7f;
constexpr float kSecondTutorialNotice = 1.7f;
constexpr float kAfterDrop = 2;
constexpr float kSecondDialogNotice = 2;
constexpr float kFadeDelay = 3;
constexpr const char* kAfterIntroduction = "1";

void Show(ObjectRef o, bool shown) {
  if (GameObject* g = o.Get()) g->SetActive(shown);
}

// Finds a shown object the tutorial needs; stops the operation when the arena lacks it.
ObjectRef Need(World& w, std::string_view name) { return w.Require(name); }

void PlaySound(World& w, std::string_view name) {
  if (auto* s = w.Require(name)->GetComponent<AudioSource>()) s->Play();
}
void StopSound(World& w, std::string_view name) {
  if (auto* s = w.Require(name)->GetComponent<AudioSource>()) s->Stop();
}

// Moves the camera by a share of the distance left, so it slows down as it arrives: a frame of
// 0.02 seconds covers 5% of what remains. Unscaled time keeps it moving while the game is paused.
void Glide(World& w, Vec3 to) {
  GameObject& cam = *w.MainCamera();
  float t = kGlide * w.time().unscaledDeltaTime;
  cam.SetPosition(cam.Position() + (to - cam.Position()) * t);
}

// Both limits are exclusive: a body at exactly x = -25 or y = 2 is still outside.
bool InArea(const ObjectRef& body) {
  const GameObject& b = *body;
  return b.Position().x > kAreaLeft && b.Position().y > kAreaBottom;
}

}  // namespace

void ReportTutorialStep(World& world, const char* stepName) {
  world.analytics().Report("tutorial", {{"step_name", std::string(stepName)}});
  world.analytics().SendBuffered();
}

// --- the introductory battle ---

void TUTORIAL1new::Awake() {
  World& w = GetWorld();
  Show(botBody, false);
  tapToContin = Need(w, objects::tapToContin);
  Show(tapToContin, false);
  Joystick = Need(w, objects::Joystick);
  tut2 = Need(w, objects::tutorial2);
  Show(tut2, false);
  Show(weapSword, false);
  timer3 = -1;
  tutorial1 = Need(w, objects::tutorial1);
  ReportTutorialStep(w, "0 tutorial started");
}

void TUTORIAL1new::Update() {
  World& w = GetWorld();
  const float real = w.time().unscaledDeltaTime;
  if (step == 0) {
    // The prompt hides while the player is pressing and comes back on release, until the area is
    // reached.
    Show(tutorial1, !w.input().pressHeld);
    if (InArea(HeroBody)) {
      step = 1;
      // The opponent appears in a stopped game, so he cannot act before the tap in step 4 starts
      // time again.
      w.time().timeScale = 0;
      w.Destroy(Need(w, objects::ARROW_move));
      w.Destroy(tutorial1);
      Show(botBody, true);
      ReportTutorialStep(w, "1 Moved in arrow OK");
    }
  }
  if (step == 1) {
    Glide(w, kOpponentView);
    timer2 += real;
    if (timer2 > kOpponentLook) {
      step = 2;
      Show(weapSword, true);
      if (auto* s = weapSword->GetComponent<AudioSource>()) s->Play();
      if (auto* s = w.MainCamera()->GetComponent<AudioSource>()) s->Play();
      StopSound(w, objects::s_ambient);
    }
  }
  if (step == 2) {
    // timer3 starts at -1, so the camera rests where it is for about one more second, then glides
    // to the hero until 1.5. The whole step takes about 2.5 real seconds.
    if (timer3 > 0) {
      const GameObject& hero = *HeroBody;
      Glide(w, {hero.Position().x, hero.Position().y, kHeroViewZ});
    }
    timer3 += real;
    if (timer3 > kBackToHero) {
      PlaySound(w, objects::s_dialog);
      Show(tut2, true);
      step = 3;
      Show(weapSword, false);
    }
  }
  if (step == 3) {
    timer += real;
    // Taps are read only from step 4 on, so the instruction stays up for at least this long.
    if (timer > kBeforeTapNotice) {
      step = 4;
      Show(tapToContin, true);
    }
  }
  if (step == 4) {
    timer += real;
    if (w.input().pressBegan) {
      PlaySound(w, objects::s_click);
      // The type needs its tf:: here, because the member named Joystick hides it inside this
      // class.
      if (auto* joy = Joystick->GetComponent<tf::Joystick>()) joy->hideOnRelease = false;
      w.time().timeScale = 1;
      w.Destroy(tut2);
      step = 5;
      ReportTutorialStep(w, "2 Fight started");
    }
  }
}

// --- the coaching in the introductory battle's fight ---

void introHints::Start() {
  ShowHint(false);
  Show(praise, false);
}

void introHints::ShowHint(bool shown) {
  Show(hint, shown);
  Show(guide, shown);
}

// Centres the ring on the opponent's body and sets the arrow on it. The arrow's place is local to
// the guide, so it travels along as the opponent moves. If any part is missing, nothing is moved.
void introHints::PlaceGuide() {
  const Stats* stats = enemy ? enemy->GetComponent<Stats>() : nullptr;
  GameObject* g = guide.Get();
  GameObject* a = arrow.Get();
  if (!stats || !stats->curPlayer || !g || !a) return;
  g->SetPosition(stats->curPlayer->Position());
  // With a radius of 5, angle 0 puts the arrow at (5, 0), and the turn below makes it point
  // straight up.
  a->SetLocalPosition({ringRadius * std::cos(arrowAngle), ringRadius * std::sin(arrowAngle), 0});
  // The arrow's picture points along +x: turned a quarter ahead, the way round the ring it goes.
  const float degrees = arrowAngle * 180 / std::numbers::pi_v<float>;
  a->SetLocalEulerAngles({0, 0, degrees + 90});
}

void introHints::Update() {
  World& w = GetWorld();
  const auto* steps = tutorial ? tutorial->GetComponent<TUTORIAL1new>() : nullptr;
  const Stats* stats = enemy ? enemy->GetComponent<Stats>() : nullptr;
  // The battle is over (the opponent may be gone already): the victory line stands alone.
  if (!stats || w.Require<MainConfig>(objects::MainConfig).gameEnd) {
    ShowHint(false);
    Show(praise, false);
    w.Destroy(Object().Ref());
    return;
  }
  // Until the fight is on, neither the quiet time nor enemyHp changes, so the dialogs before it do
  // not use up the wait for the first hint.
  if (!steps || steps->step < TUTORIAL1new::kFighting) return;
  const float dt = w.time().deltaTime;
  // The drop is measured over one frame. The check for a negative enemyHp skips the first fighting
  // frame, which has no earlier value to compare with.
  if (enemyHp >= 0 && enemyHp - stats->hp >= hitLeast) {
    quiet = 0;
    hintLeft = 0;
    ShowHint(false);
    praiseLeft = praiseFor;
    Show(praise, true);
  }
  // Stored on every fighting frame, hit or not, so small losses do not add up: 100, 98, 96 is two
  // drops of 2, both under a hitLeast of 3.
  enemyHp = stats->hp;

  quiet += dt;
  // Quiet time restarts when a hint appears and runs on while it shows. With the default values
  // the next hint comes 15 seconds later, 9 seconds after the last one went. The test of hintLeft
  // stops a hint from restarting while it is up.
  if (hintLeft <= 0 && quiet >= (hintsShown == 0 ? firstAfter : againAfter)) {
    quiet = 0;
    hintLeft = shownFor;
    ++hintsShown;
    ShowHint(true);
  }
  if (hintLeft > 0) {
    // Wrapped at a full turn, so the angle stays small and keeps its precision however long the
    // fight lasts.
    arrowAngle = std::fmod(arrowAngle + arrowTurn * dt, 2 * std::numbers::pi_v<float>);
    PlaceGuide();
    hintLeft -= dt;
    if (hintLeft <= 0) ShowHint(false);
  }
  if (praiseLeft > 0) {
    praiseLeft -= dt;
    if (praiseLeft <= 0) Show(praise, false);
  }
}

// --- the short variant ---

void TUTORIAL1::Start() {
  World& w = GetWorld();
  Show(botBody, false);
  tapToContin = Need(w, objects::tapToContin);
  Show(tapToContin, false);
  tut2 = Need(w, objects::tutorial2);
  Show(tut2, false);
}

void TUTORIAL1::Update() {
  World& w = GetWorld();
  // Unlike the long variant, the opponent and the instruction come up in the same frame, with no
  // look at him first.
  if (step == 0 && InArea(HeroBody)) {
    step = 1;
    w.time().timeScale = 0;
    w.Destroy(Need(w, objects::ARROW_move));
    w.Destroy(Need(w, objects::tutorial1));
    Show(botBody, true);
    Show(tut2, true);
  }
  if (step == 1) {
    timer += w.time().unscaledDeltaTime;
    if (timer > kBeforeTapNotice) {
      step = 2;
      Show(tapToContin, true);
    }
  }
  if (step == 2) {
    timer += w.time().unscaledDeltaTime;
    // The tap that closes the instruction starts the fight; later taps are the player's own
    // (a pause, an offer) and leave the time scale alone.
    if (w.input().pressBegan && tut2) {
      w.time().timeScale = 1;
      w.Destroy(tut2);
      // Step stays at 2 from here on; the cleared reference is what makes later taps fail the test
      // above.
      tut2 = {};
    }
  }
}

// --- the second story level ---

void TUTORIAL2::Awake() {
  World& w = GetWorld();
  // All found before any is hidden: a notice may sit inside its dialog.
  tutor1 = Need(w, objects::tutorial1);
  tutor3 = Need(w, objects::tutorial3);
  tapContin1 = Need(w, objects::tapContin1);
  tapContin2 = Need(w, objects::tapContin2);
  canvButton = Need(w, objects::ButtonReleaseWeap);
  tapReleaseHand = Need(w, objects::tapReleaseHand);
  weaponArrow = Need(w, objects::weaponArrow);
  BOT = Need(w, objects::BOT);
  for (ObjectRef o : {weaponArrow, BOT, tapContin1, tapContin2, tutor1, tutor3, tapReleaseHand}) Show(o, false);
  ReportTutorialStep(w, "3 tutorial 2lvl started");
}

void TUTORIAL2::Update() {
  World& w = GetWorld();
  const float real = w.time().unscaledDeltaTime;
  // The release button is hidden here and not in Awake, for as long as no game time has been
  // counted.
  if (timer1 == 0) Show(canvButton, false);
  timer1 += w.time().deltaTime;
  if (step == 0 && timer1 > kFirstDialogAfter) {
    step = 1;
    PlaySound(w, objects::s_dialog);
    Show(tutor1, true);
    w.time().timeScale = 0;
  }
  if (step == 1) {
    timer2 += real;
    if (timer2 > kSecondTutorialNotice) {
      step = 2;
      Show(tapContin1, true);
    }
  }
  if (step == 2 && w.input().pressBegan) {
    PlaySound(w, objects::s_click);
    w.time().timeScale = 1;
    // No block below matches this value, so the lesson rests, with the game running, until step is
    // set to 3 from outside this class.
    step = kWaitingForRelease;
    Show(tapReleaseHand, true);
    Show(tutor1, false);
    Show(canvButton, true);
  }
  // Lasts a single frame: it takes the prompt down, reports once and lets the wait below begin at
  // once.
  if (step == 3) {
    Show(tapReleaseHand, false);
    step = 4;
    ReportTutorialStep(w, "4 dropped weapon");
  }
  if (step == 4) {
    // Scaled time, since the game runs during this wait; the next dialog stops it again.
    timer3 += w.time().deltaTime;
    if (timer3 > kAfterDrop) {
      step = 5;
      Show(tutor3, true);
      PlaySound(w, objects::s_dialog);
      w.time().timeScale = 0;
    }
  }
  if (step == 5) {
    timer4 += real;
    if (timer4 > kSecondDialogNotice) {
      step = 6;
      Show(tapContin2, true);
    }
  }
  if (step == 6 && w.input().pressBegan) {
    PlaySound(w, objects::s_click);
    StopSound(w, objects::s_ambient);
    PlaySound(w, objects::s_agressive);
    w.time().timeScale = 1;
    Show(tutor3, false);
    Show(weaponArrow, true);
    // Again a value without a block of its own: the arrow shown just above ends the wait by
    // writing kPickedUp.
    step = kWaitingForPickUp;
    return;
  }
  if (step == kPickedUp) {
    ReportTutorialStep(w, "5 picked weapon");
    Show(BOT, true);
    // Step 8 has no block, so the report and the BOT object's appearance happen once.
    step = 8;
  }
}

void weaponArrow::Update() {
  World& w = GetWorld();
  GameObject& held = *weapon;
  Object().SetPosition(held.Position());
  // An enabled distance joint on the weapon is the sign that it is held; a missing or disabled one
  // keeps the arrow following.
  auto* joint = held.GetComponent<DistanceJoint2D>();
  if (joint && joint->Enabled()) {
    if (auto* tutorial = w.MainCamera()->GetComponent<TUTORIAL2>()) tutorial->step = TUTORIAL2::kPickedUp;
    // The arrow removes itself after handing over, so it does not set the step back to 7 once the
    // tutorial has moved on.
    w.Destroy(Object().Ref());
  }
}

// One timer serves as both delay and opacity: it climbs from -3, and once positive it is the
// alpha, so 3.4 seconds in the black is 40% opaque.
void firstBattleOff::Start() { timer = -kFadeDelay; }

void firstBattleOff::Update() {
  World& w = GetWorld();
  timer += w.time().deltaTime;
  if (timer > 0)
    if (auto* sprite = Object().GetComponent<SpriteRenderer>()) sprite->color = {0, 0, 0, std::min(timer, 1.0f)};
  // By now the alpha has been held at 1, so the scene changes behind a fully black sprite.
  if (timer > 1) {
    FirstBattlePlayed(w.profile());  // the next start goes to the menu
    w.LoadScene(kAfterIntroduction);
  }
}

}  // namespace tf

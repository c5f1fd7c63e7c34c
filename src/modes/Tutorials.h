// The scripted first battles: the introductory battle (`TUTORIAL1new`) and the coaching in its
// fight (`introHints`), its short variant without camera moves and reports (`TUTORIAL1`), the
// second story level's drop-and-pick-up lesson (`TUTORIAL2`, on the main camera), the arrow over
// the weapon to take up, and the fade that ends the introductory battle. Timers that run while
// the game is paused count unscaled time.
#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class TUTORIAL1new : public Component {
 public:
  int step = 0;
  Vec3 posBot;  // not used
  ObjectRef HeroBody;
  ObjectRef botBody;
  ObjectRef weapSword;
  ObjectRef Joystick;
  ObjectRef tutorial1;
  float timer = 0, timer2 = 0, timer3 = -1;
  ObjectRef tut2;
  ObjectRef tapToContin;
  static constexpr std::string_view kNeeds[] = {objects::tapToContin, objects::Joystick,   objects::tutorial2,
                                                objects::tutorial1,   objects::ARROW_move, objects::s_ambient,
                                                objects::s_dialog,    objects::s_click};
  TF_COMPONENT(TUTORIAL1new, step, posBot, HeroBody, botBody, weapSword, Joystick, tutorial1, timer, timer2, timer3,
               tut2, tapToContin)

  // The step in which the battle runs normally, after the tap that starts the fight.
  static constexpr int kFighting = 5;

  void Awake() override;
  void Update() override;
};

// The introductory battle's coach. Once the fight is on, a stretch of game time without a hit on
// the opponent brings up the hint of the one skill the game rests on (fly round him so the
// weapon whips: speed is damage), with an arrow circling him on a ring for the player to follow;
// the first comes after `firstAfter` seconds, each next one `againAfter` seconds after the one
// before it (or after the last hit), and each stays `shownFor` seconds. A hit that lands (one
// blow of `hitLeast` hp or more: leaning on him and grazing him teaches nothing) takes the hint
// down and shows the praise line for `praiseFor` seconds. At the battle's end all go.
class introHints : public Component {
 public:
  ObjectRef tutorial;  // the introductory battle's steps (`TUTORIAL1new`): the coach waits for its fight
  ObjectRef enemy;     // the opponent's root, whose health tells a hit
  ObjectRef hint;      // the hint panel
  ObjectRef praise;    // the praise line
  ObjectRef guide;     // follows the opponent while the hint shows: the ring and its arrow
  ObjectRef arrow;     // the arrow inside `guide`, going round the ring
  float firstAfter = 10;
  float againAfter = 15;
  float shownFor = 6;
  float praiseFor = 2.5f;
  float hitLeast = 3;
  float ringRadius = 5;  // world units from the opponent's body
  float arrowTurn = 2;   // radians per second, counter-clockwise
  float quiet = 0;       // game seconds since the last hit or the last hint
  float hintLeft = 0, praiseLeft = 0;
  float arrowAngle = 0;
  int hintsShown = 0;
  float enemyHp = -1;  // the opponent's health a frame ago; -1 before the fight
  static constexpr std::string_view kNeeds[] = {objects::MainConfig};
  TF_COMPONENT(introHints, tutorial, enemy, hint, praise, guide, arrow, firstAfter, againAfter, shownFor, praiseFor,
               hitLeast, ringRadius, arrowTurn, quiet, hintLeft, praiseLeft, arrowAngle, hintsShown, enemyHp)

  void Start() override;
  void Update() override;

 private:
  void ShowHint(bool shown);
  void PlaceGuide();
};

class TUTORIAL1 : public Component {
 public:
  int step = 0;
  Vec3 posBot;  // not used
  ObjectRef HeroBody;
  ObjectRef botBody;
  float timer = 0;
  ObjectRef tut2;
  ObjectRef tapToContin;
  static constexpr std::string_view kNeeds[] = {objects::tapToContin, objects::tutorial2, objects::ARROW_move,
                                                objects::tutorial1};
  TF_COMPONENT(TUTORIAL1, step, posBot, HeroBody, botBody, timer, tut2, tapToContin)

  void Start() override;
  void Update() override;
};

class TUTORIAL2 : public Component {
 public:
  ObjectRef tutor1, tutor3, tapContin1, tapContin2, canvButton, tapReleaseHand, weaponArrow, BOT;
  int step = 0;
  float timer1 = 0, timer2 = 0, timer3 = 0, timer4 = 0;
  static constexpr std::string_view kNeeds[] = {
      objects::tutorial1,         objects::tutorial3,      objects::tapContin1,  objects::tapContin2,
      objects::ButtonReleaseWeap, objects::tapReleaseHand, objects::weaponArrow, objects::BOT,
      objects::s_dialog,          objects::s_click,        objects::s_ambient,   objects::s_agressive};
  TF_COMPONENT(TUTORIAL2, tutor1, tutor3, tapContin1, tapContin2, canvButton, tapReleaseHand, weaponArrow, BOT, step,
               timer1, timer2, timer3, timer4)

  // The step the weapon's release waits for, and the one the arrow hands over with.
  static constexpr int kWaitingForRelease = 99;
  static constexpr int kWaitingForPickUp = 999;
  static constexpr int kPickedUp = 7;

  void Awake() override;
  void Update() override;
};

// Follows the weapon to take up; once a fighter holds it, hands the second tutorial on.
class weaponArrow : public Component {
 public:
  ObjectRef weapon;
  TF_COMPONENT(weaponArrow, weapon)
  void Update() override;
};

// Three seconds after it is shown the screen fades to black within a second and story
// level 1 begins.
class firstBattleOff : public Component {
 public:
  float timer = 0;
  TF_COMPONENT(firstBattleOff, timer)
  void Start() override;
  void Update() override;
};

// The "tutorial" report with its step name, sent at once.
void ReportTutorialStep(class World& world, const char* stepName);

}  // namespace tf

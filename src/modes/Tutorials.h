// The scripted first battles: the introductory battle (`TUTORIAL1new`), its short variant
// without camera moves and reports (`TUTORIAL1`), the second story level's drop-and-pick-up
// lesson (`TUTORIAL2`, on the main camera), the arrow over the weapon to take up, and the fade
// that ends the introductory battle. Timers that run while the game is paused count unscaled time.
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

  void Awake() override;
  void Update() override;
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

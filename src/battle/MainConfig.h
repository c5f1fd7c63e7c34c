// The battle manager of an arena: mode, fighters, start, kills, victory and defeat, the
// end screen, the outcome in the profile, analytics and the in-battle buttons.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace tf {

class MainConfig : public Component {
 public:
  bool StoryMode = false;
  bool multiplayerMode = false;
  bool survival = false;
  std::vector<ObjectRef> players;  // fighter bodies, hero first
  bool startFight = false;         // found true in a frame: the fight starts
  int deathNum = 0;                // bots killed
  int deathForWin = 0;             // 0: players minus 1
  ObjectRef victoryMainScreen;
  ObjectRef defeatMainScreen;
  bool gameEnd = false;
  ObjectRef joy;
  ObjectRef releaseButton;
  float levelTime = 0;
  ObjectRef Canvas;
  ObjectRef t_death;
  ObjectRef tempWin;
  TF_COMPONENT(MainConfig, StoryMode, multiplayerMode, survival, players, startFight, deathNum, deathForWin,
               victoryMainScreen, defeatMainScreen, gameEnd, joy, releaseButton, levelTime, Canvas, t_death,
               tempWin)

  void Victory();
  void Defeat();
  void StartFight();
  void PauseStart();

  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace tf

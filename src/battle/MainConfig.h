// The battle manager of an arena: mode, fighters, start, kills, victory and defeat, the
// end screen, the outcome in the profile, analytics and the in-battle buttons.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "battle/Arena.h"
#include "platform/scene/Component.h"
#include "platform/scene/Registry.h"
#include "platform/services/Analytics.h"
#include "profile/ObjectNames.h"

namespace tf {

class GetResources;

class MainConfig : public Component, public Arena {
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
  static constexpr std::string_view kNeeds[] = {objects::ADS, objects::pauseMenu};
  TF_COMPONENT(MainConfig, StoryMode, multiplayerMode, survival, players, startFight, deathNum, deathForWin,
               victoryMainScreen, defeatMainScreen, gameEnd, joy, releaseButton, levelTime, Canvas, t_death, tempWin)
  static void Messages(auto& type) {
    type.Message("PauseStart", &MainConfig::PauseStart)
        .Message("PauseEnd", &MainConfig::PauseEnd)
        .Message("StartFight", &MainConfig::StartFight)
        .Message("Victory", &MainConfig::Victory)
        .Message("Defeat", &MainConfig::Defeat);
  }

  // A battle ends once: whichever of the two comes first ends it; the other does nothing after.
  void Victory();
  void Defeat() override;
  void StartFight();
  void PauseStart();
  // As "b_play" on the pause panel: the panel goes back out of view and the battle runs on.
  void PauseEnd();
  // The pause panel is under the camera.
  bool Paused() const;
  // The battle has ended in a victory.
  bool Won() const { return won_.value; }

  ObjectRef FighterSlot(size_t slot) const override;
  bool OffersStoryRevive() const override { return StoryMode && !gameEnd; }
  void BotFell() override;
  Component& Answering() override { return *this; }

  void Awake() override;
  void Start() override;
  void Update() override;

  // The parameters of "level_start" and, with `result`, of "level_finish".
  AnalyticsParams LevelParams() const;
  AnalyticsParams FinishParams(std::string_view result) const;

 private:
  void Report(std::string name, AnalyticsParams params);
  void RepairSlots();
  void HandleTap();
  void OnButton(GameObject& button);
  // A copy of an end screen under the main camera; the victory's reward panel is on it.
  ObjectRef ShowScreen(ObjectRef screenTemplate);
  GetResources& RewardPanel(ObjectRef screen) const;
  void SendToAds(std::string_view message, MessageArg arg = {});
  Transient<bool> won_;
};

}  // namespace tf

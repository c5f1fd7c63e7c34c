// The device back key (Escape) and the panels it opens, kept for the whole run; and the
// pause, resume and game-over operations of the late story arenas.
//
// What a back press does: in a battle it pauses (and a second press on the pause panel
// resumes); an open game-over panel closes; in the menu the rate prompt closes as "not now";
// elsewhere (the menu, an end screen) the quit question comes up and the game pauses behind it
// a second later. Two presses within half a second quit the app at once. The half second is
// counted in real time, so a paused game quits only on a quick second press too.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class SceneLibrary;

class BackBtn : public Component {
 public:
  int click = 0;        // back presses in the last half second
  ObjectRef QuitPanel;  // template of the quit question
  ObjectRef OverPanel;  // template of the game-over panel, with a sound
  TF_COMPONENT(BackBtn, click, QuitPanel, OverPanel)
  static void Messages(auto& type) {
    type.Message("QuitBtn", &BackBtn::QuitBtn)
        .Message("NoQuit", &BackBtn::NoQuit)
        .Message("BackToMenu", &BackBtn::BackToMenu)
        .Message("RestartBtn", &BackBtn::RestartBtn);
  }

  static constexpr float kClickWindow = 0.5f;       // seconds a press counts towards a quit
  static constexpr float kPauseBehindQuestion = 1;  // seconds before the game pauses

  void QuitBtn();
  void NoQuit();
  void BackToMenu();
  void RestartBtn();

  void Awake() override;
  void Update() override;

  // The first back-key handler of the run, or none.
  static BackBtn* Shared(World& world);

  // The panels are copies of their templates while they are shown (none otherwise: a
  // recording of a battle keeps the kept objects' fields, and these would only weigh it down).
  // The quit question is on the handler's overlay; the game-over panel belongs to its battle's
  // scene, on an overlay of its own as high as the handler's, so no scene load keeps it.
  bool Asking() const { return static_cast<bool>(quitShown_.value); }
  bool GameOverShown() const { return static_cast<bool>(overShown_.value); }
  void ShowGameOver();
  // The game-over panel goes and the battle controls it hid come back.
  void CloseGameOver();

 private:
  void OnBack();
  void AskToQuit();
  void HidePanels();
  ObjectRef ShowPanel(const ObjectRef& panelTemplate);
  Transient<bool> shared_;
  Transient<ObjectRef> quitShown_, overShown_;
  Transient<float> resetIn_;
  Transient<float> pauseIn_;
};

// On a panel's root: its buttons' messages go on to the run's back-key handler.
class BackPanel : public Component {
 public:
  TF_COMPONENT(BackPanel)
  static void Messages(auto& type) {
    type.Message("QuitBtn", &BackPanel::QuitBtn)
        .Message("NoQuit", &BackPanel::NoQuit)
        .Message("BackToMenu", &BackPanel::BackToMenu)
        .Message("RestartBtn", &BackPanel::RestartBtn);
  }
  void QuitBtn();
  void NoQuit();
  void BackToMenu();
  void RestartBtn();
};

// Makes the run's back-key handler from the template "ui/backKey", kept across scene loads.
ObjectRef CreateBackKeyHandler(World& world, SceneLibrary& library, std::vector<std::string>& faults);

class MyManager : public Component {
 public:
  int SceneNo = 0;
  bool temp = true;  // the game-over panel has not been shown yet
  // Not while the revive offer waits for the hero's answer, nor after a won battle; the panel
  // goes again when the offer comes or the hero is back on his feet (revived or healed above
  // the game-over hp), and the controls come back with him.
  TF_COMPONENT(MyManager, SceneNo, temp)
  static void Messages(auto& type) {
    type.Message("BackToMenu", &MyManager::BackToMenu)
        .Message("ResumeGame", &MyManager::ResumeGame)
        .Message("PauseGame", &MyManager::PauseGame);
  }

  // The scene places watched: the late story arenas.
  static constexpr int kFirstWatched = 19;
  static constexpr int kLastWatched = 23;
  static constexpr int kGameOverHp = 2;

  void BackToMenu();
  void ResumeGame();
  void PauseGame();
  void Start() override;
  void Update() override;

 private:
  Transient<bool> shownHere_;  // the panel up now is the one this watcher showed
};

}  // namespace tf

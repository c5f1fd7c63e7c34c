// The loading screen of the app start: a fill bar and its percentage for `timeToStartGame`
// seconds, whatever the real loading takes, then the scene `SceneName`. A new player is led to
// `firstRunScene` instead, his introductory battle, until he has played it once; a fresh
// profile gets its first values then, since it meets the menu only later (whose first visit
// still runs the menu's first start).
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace tf {

class Loading : public Component {
 public:
  ObjectRef loadingFiller;  // an overlay image filled from the left
  ObjectRef percentageTxt;  // a text label
  std::string SceneName = "MainMenu";
  float timeToStartGame = 5;
  float t = 0;
  std::string firstRunScene;  // empty: every start goes to SceneName
  TF_COMPONENT(Loading, loadingFiller, percentageTxt, SceneName, timeToStartGame, t, firstRunScene)

  // Seconds between the full bar and the start of the load.
  static constexpr float kLoadAfterFull = 0.1f;

  // A fresh profile gets its first values on creation, before the ads dispatcher's first frame
  // reads "noads", so a new player is shown no banner.
  void Awake() override;
  void Start() override;
  void Update() override;

  // The scene the screen leads to for the profile as it is now.
  std::string Target() const;

 private:
  void Fill(float fill);
  Transient<bool> full_;
  Transient<float> sinceFull_;
  Transient<std::string> target_;  // chosen on creation, before the first values are written
};

// The percentage as the label shows it: whole percent, at least two digits ("05%", "100%").
std::string LoadingLabel(float fill);

}  // namespace tf

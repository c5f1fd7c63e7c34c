/*
 * Times the start screen and then asks for the scene picked at creation. Awake settles the target,
 * Start empties the bar, and Update fills it from accumulated frame time, waits out kLoadAfterFull
 * and requests the load once. Fill skips a bar or label whose reference is empty.
 */
#include "menus/Loading.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/controls/Ui.h"
#include "platform/scene/World.h"
#include "profile/FirstStart.h"
#include "profile/Keys.h"
#include "ui/TextLabel.h"

namespace tf {

// The clamp keeps the text between 00% and 100%; a fill of 0.054 becomes 5.4, rounds to 5 and
// reads "05%".
std::string LoadingLabel(float fill) {
  return fmt::format("{:02d}%", static_cast<int>(std::lround(std::clamp(fill, 0.0f, 1.0f) * 100)));
}

std::string Loading::Target() const {
  ProfileStore& p = GetWorld().profile();
  return !firstRunScene.empty() && FirstBattleDue(p) ? firstRunScene : SceneName;
}

void Loading::Fill(float fill) {
  if (GameObject* bar = loadingFiller.Get()) World::RequireOn<Image>(*bar).fillAmount = fill;
  if (GameObject* label = percentageTxt.Get()) SetLabelText(*label, LoadingLabel(fill));
}

void Loading::Awake() {
  World& w = GetWorld();
  target_.value = Target();
  if (target_.value != SceneName) WriteFirstStartValuesBeforeMenu(w.profile(), w.random());
}

void Loading::Start() {
  t = 0;
  Fill(0);
}

void Loading::Update() {
  World& w = GetWorld();
  if (!full_.value) {
    if (t < timeToStartGame) {
      t += w.time().deltaTime;
      Fill(timeToStartGame > 0 ? std::min(t / timeToStartGame, 1.0f) : 1.0f);
    }
    // The frame that fills the bar still returns below, so sinceFull_ starts counting on the next
    // one.
    if (t >= timeToStartGame) full_.value = true;
    return;
  }
  sinceFull_.value += w.time().deltaTime;
  if (sinceFull_.value < kLoadAfterFull) return;
  const std::string& target = target_.value;
  LogLine("Scene ready to load");
  if (!w.LoadScene(target)) LogLine(fmt::format("Loading: no scene named \"{}\" in the scene list", target));
  SetEnabled(false);  // the bar stays full until the scene changes
}

}  // namespace tf

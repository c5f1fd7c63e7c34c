/*
 * Turns presses of the device back key into one action each, and raises or closes the game-over
 * panel as the hero's hp changes. BackBtn counts the presses in Update and hands a single one to
 * OnBack, which tries the open panels, a running battle and the rate prompt before the quit
 * question. The panels' buttons reach the same handler through BackPanel, since the references to
 * the shown copies live there. MyManager watches the hero each frame in its range of scenes and
 * asks that handler to show or close the panel, so both classes share the handler's game-over
 * state.
 */
#include "menus/BackBtn.h"

#include <fmt/format.h>

#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/controls/Ui.h"
#include "platform/draw/Render.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/scene/World.h"
#include "platform/services/AppServices.h"
#include "profile/ObjectNames.h"
#include "services/rewardRevive.h"

namespace tf {

namespace {

constexpr const char* kMenuScene = "MainMenu";

// Clearing the reference at once makes Asking() and GameOverShown() false in this same frame,
// without waiting for the object's removal.
void Remove(World& w, Transient<ObjectRef>& shown) {
  if (shown.value) w.Destroy(shown.value);
  shown.value = {};
}

// The rate prompt is in view (it waits far away otherwise).
bool RatePromptOpen(World& w) {
  const GameObject* panel = w.Find(objects::RateItPanel).Get();
  return panel && panel->Position().Length() < 1;
}

}  // namespace

// --- the back key ---

BackBtn* BackBtn::Shared(World& world) {
  for (GameObject* o : world.AllObjects())
    if (auto* b = o->GetComponent<BackBtn>(); b && b->shared_.value) return b;
  return nullptr;
}

void BackBtn::Awake() {
  World& w = GetWorld();
  // The search has to come before the flag is set: a handler created later finds the first one,
  // stays unflagged and is passed over by Shared.
  if (!Shared(w)) shared_.value = true;
  w.DontDestroyOnLoad(Object().Ref());
}

void BackBtn::Update() {
  World& w = GetWorld();
  const float real = w.time().unscaledDeltaTime;
  // Both countdowns use unscaled time, so they go on at time scale 0, and the > 0 test lets each
  // fire once per setting. With frames of 0.2 s, the 0.5 set by a press goes to 0.3, 0.1 and -0.1,
  // and the third frame clears click. This runs before the key is read, so a press in that frame
  // counts as a first one.
  if (resetIn_.value > 0 && (resetIn_.value -= real) <= 0) click = 0;
  if (pauseIn_.value > 0 && (pauseIn_.value -= real) <= 0) w.time().timeScale = 0;
  if (!w.input().backPressed) return;
  click += 1;
  resetIn_.value = kClickWindow;
  if (click >= 2) {
    LogLine("Exit Game!");
    QuitBtn();
    return;
  }
  OnBack();
}

void BackBtn::OnBack() {
  World& w = GetWorld();
  if (Asking()) return;  // the question stays: a second quick press quits
  if (GameOverShown()) {
    CloseGameOver();
    return;
  }
  if (ObjectRef config = w.Find(objects::MainConfig))
    if (auto* battle = config->GetComponent<MainConfig>(); battle && !battle->gameEnd) {
      // The battle's own pause is tested before the time scale, so a paused battle resumes
      // whatever the scale is.
      if (battle->Paused()) battle->PauseEnd();
      // A tutorial dialog or an offer holds the game at time scale 0: it has its own way on.
      else if (w.time().timeScale != 0)
        battle->PauseStart();
      // Returns even when nothing was done, so the quit question does not come up over an
      // unfinished battle.
      return;
    }
  if (RatePromptOpen(w)) {
    if (ObjectRef menu = w.Find(objects::Menu)) w.SendMessage(menu, "HitButton", w.Require(objects::b_notNow));
    return;
  }
  AskToQuit();
}

ObjectRef BackBtn::ShowPanel(const ObjectRef& panelTemplate) {
  World& w = GetWorld();
  // The copy is a child of the handler, which outlives scene loads, so BackToMenu and RestartBtn
  // must hide it themselves.
  ObjectRef panel = w.Instantiate(panelTemplate, std::nullopt, std::nullopt, Object().Ref());
  panel->SetLocalPosition({0, 0, 0});
  panel->SetActive(true);
  return panel;
}

void BackBtn::AskToQuit() {
  if (!Asking()) quitShown_.value = ShowPanel(QuitPanel);
  pauseIn_.value = kPauseBehindQuestion;
}

void BackBtn::ShowGameOver() {
  World& w = GetWorld();
  if (!GameOverShown()) {
    ObjectRef panel = w.Instantiate(OverPanel);
    auto& overlay = panel->AddComponent<Canvas>();
    if (const auto* own = Object().GetComponent<Canvas>()) {
      overlay.referenceResolution = own->referenceResolution;
      overlay.sortingOrder = own->sortingOrder;
      overlay.overReservedStrip = own->overReservedStrip;
    }
    panel->SetLocalPosition({0, 0, 0});
    panel->SetActive(true);
    overShown_.value = panel;
  }
  // Outside the block above: a call while the panel is already up makes no second copy but plays
  // the sound again.
  if (auto* sound = overShown_.value->GetComponent<AudioSource>()) sound->Play();
}

void BackBtn::CloseGameOver() {
  World& w = GetWorld();
  Remove(w, overShown_);
  // Goes by each object's own active flag and switches on every inactive "Canvas", not just the
  // one MyManager::Update hid.
  for (GameObject* o : w.AllObjects())
    if (o->Name() == "Canvas" && !o->ActiveSelf() && o->GetComponentByTypeName("Canvas")) o->SetActive(true);
}

void BackBtn::HidePanels() {
  World& w = GetWorld();
  Remove(w, quitShown_);
  Remove(w, overShown_);
  // Cancels a pause still counting down; otherwise an answer given within the first second would
  // be followed by a frozen game.
  pauseIn_.value = 0;
}

void BackBtn::QuitBtn() {
  World& w = GetWorld();
  // The profile's writes go to the file at the end of this frame, before the app stops.
  if (AppServices* app = w.services().app) app->Quit();
}

void BackBtn::NoQuit() {
  HidePanels();
  GetWorld().time().timeScale = 1;
}

void BackBtn::BackToMenu() {
  HidePanels();
  GetWorld().LoadScene(kMenuScene);
}

void BackBtn::RestartBtn() {
  HidePanels();
  World& w = GetWorld();
  w.LoadScene(w.ActiveScenePlace());
}

ObjectRef CreateBackKeyHandler(World& world, SceneLibrary& library, std::vector<std::string>& faults) {
  ObjectRef prefab = library.Template(world, "ui/backKey", faults);
  // Without the template no handler exists, Shared returns null, and a press on a panel button
  // stops in Handler.
  if (!prefab) return {};
  ObjectRef handler = world.Instantiate(prefab);
  handler->SetName(std::string(objects::BackBtn));
  world.DontDestroyOnLoad(handler);
  return handler;
}

namespace {
BackBtn& Handler(World& w) {
  BackBtn* back = BackBtn::Shared(w);
  if (!back) Stop("no back key handler in this run");
  return *back;
}
}  // namespace

void BackPanel::QuitBtn() { Handler(GetWorld()).QuitBtn(); }
void BackPanel::NoQuit() { Handler(GetWorld()).NoQuit(); }
void BackPanel::BackToMenu() { Handler(GetWorld()).BackToMenu(); }
void BackPanel::RestartBtn() { Handler(GetWorld()).RestartBtn(); }

// --- pause, resume and game over ---

void MyManager::Start() {
  SceneNo = GetWorld().ActiveScenePlace();
  // Once, not every frame: the line says the panel is watched here.
  if (SceneNo >= kFirstWatched && SceneNo <= kLastWatched) LogLine(fmt::format("SeneNo{}", SceneNo));
}

void MyManager::Update() {
  if (SceneNo < kFirstWatched || SceneNo > kLastWatched) return;
  World& w = GetWorld();
  ObjectRef hero = w.Find(objects::HERO);
  const Stats* stats = hero ? hero->GetComponent<Stats>() : nullptr;
  // Two phases: while temp is true this waits for the hero to fall, afterwards it waits for a
  // reason to take the panel down. With kGameOverHp at 2, hp 2 brings the panel and hp 3 closes
  // it.
  if (!temp) {
    if (!shownHere_.value || !(ReviveOfferWaits(w) || (stats && stats->hp > kGameOverHp))) return;
    shownHere_.value = false;
    // The back key may have closed the panel already, hence the check that it is still shown.
    if (BackBtn* back = BackBtn::Shared(w); back && back->GameOverShown()) back->CloseGameOver();
    return;
  }
  if (!stats || stats->hp > kGameOverHp || ReviveOfferWaits(w)) return;
  if (ObjectRef config = w.Find(objects::MainConfig))
    if (auto* battle = config->GetComponent<MainConfig>(); battle && battle->Won()) return;
  // Nothing here sets temp back to true, so this watcher raises the panel once, even if the hero
  // recovers and falls again.
  temp = false;
  // A hit that fells the hero outright has already put the defeat screen up and hidden the
  // controls; the panel comes all the same.
  if (ObjectRef canvas = w.Find(objects::Canvas)) canvas->SetActive(false);
  if (BackBtn* back = BackBtn::Shared(w)) {
    back->ShowGameOver();
    shownHere_.value = true;
  }
}

void MyManager::BackToMenu() {
  World& w = GetWorld();
  // Lifts only a full pause; any other time scale is left as it is.
  if (w.time().timeScale == 0) w.time().timeScale = 1;
  if (ObjectRef ads = w.Find(objects::ADS)) w.SendMessage(ads, "ShowInterstitial");
  w.LoadScene(kMenuScene);
}

void MyManager::ResumeGame() { GetWorld().time().timeScale = 1; }
void MyManager::PauseGame() { GetWorld().time().timeScale = 0; }

}  // namespace tf

#include "battle/MainConfig.h"

#include <fmt/format.h>

#include "battle/Controll.h"
#include "battle/Stats.h"
#include "battle/victoryMainScreen.h"
#include "economy/GetResources.h"
#include "platform/controls/Tap.h"
#include "platform/physics/Physics.h"
#include "platform/scene/FieldByName.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "platform/store/Saturate.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "ui/ButtonClickEffect.h"
#include "ui/TextLabel.h"
#include "ui/Toast.h"

namespace tf {

namespace {
constexpr int kStoryScenesEnd = 18;                      // levels from 18 on play a random scene of 18..22
constexpr int kLateStoryFirst = 18, kLateStoryEnd = 23;  // rand(18, 23)
constexpr int kRankRiseMin = 9, kRankRiseEnd = 22;       // rand(9, 22)
constexpr int kWinCoefTop = 14;                          // raised only while at most 14, so never above 15
constexpr int kFirstAdsStoryLevel = 2;                   // survival turns ads on while the story is this early
constexpr char kAdsStoryLevel[] = "3";                   // the story level that turns ads on
constexpr Vec3 kPauseMenuParked{0, 999, 0};
constexpr int kWinPanel = 1, kLossPanel = 2;  // MultiplayerModeRes arguments
constexpr std::string_view kRestartButton = "b_restart";

// The ladder's result under its end screen: the rank points are what the ladder ranks by.
Said LadderSaid(int rank, int rise) {
  const std::string r = std::to_string(rank);
  if (rise > 0)
    return {fmt::format("Rank {} (+{}): every win raises your ladder points", r, rise),
            fmt::format("Ранг {} (+{}): каждая победа поднимает ваши очки", r, rise)};
  return {fmt::format("Rank {}: unchanged, a win raises it", r),
          fmt::format("Ранг {}: без изменений, победа его поднимет", r)};
}

// A survival run's end: the kills of this run and the best run.
Said SurvivalSaid(int kills, int best, bool newBest) {
  if (newBest) return {fmt::format("Kills: {}. A new best!", kills), fmt::format("Убито: {}. Новый рекорд!", kills)};
  return {fmt::format("Kills: {}. Best: {}", kills, best), fmt::format("Убито: {}. Рекорд: {}", kills, best)};
}

// The first object of that name in the tree under `root`, shown or not.
ObjectRef FindInTree(const GameObject& root, std::string_view name) {
  for (const ObjectRef& child : root.Children()) {
    if (!child) continue;
    if (child->Name() == name) return child;
    if (ObjectRef found = FindInTree(*child, name)) return found;
  }
  return {};
}

}  // namespace

// --- analytics ---

AnalyticsParams MainConfig::LevelParams() const {
  World& w = GetWorld();
  AnalyticsParams p;
  if (StoryMode) {
    p.emplace_back("level_number", keys::StoryLevelNumber(w.profile()));
    p.emplace_back("level_name", std::string("Story"));
  } else if (multiplayerMode) {
    p.emplace_back("level_number", 0);
    p.emplace_back("level_name", std::string("Multiplayer"));
  } else if (survival) {
    p.emplace_back("level_number", 0);
    p.emplace_back("level_name", std::string("Survival"));
  }
  p.emplace_back("level_count", keys::numLvlPlayer.Get(w.profile()));
  p.emplace_back("level_random", 0);
  return p;
}

AnalyticsParams MainConfig::FinishParams(std::string_view result) const {
  AnalyticsParams p = LevelParams();
  p.emplace_back("result", std::string(result));
  p.emplace_back("time", static_cast<int>(levelTime));
  // The health of the enemy in slot 1: 0 once he is gone (the slot repair then points the
  // slot at the hero, whose own health is no enemy's). A battle without such a fighter reports
  // 0 rather than leaving the battle without its end.
  int progress = 0;
  if (players.size() > 1 && players[1] != players[0])
    if (GameObject* body = players[1].Get())
      if (GameObject* root = body->ParentPtr())
        if (auto* s = root->GetComponent<Stats>(); s && s->maxHp != 0)
          progress = static_cast<int>(s->hp / s->maxHp * 100);
  p.emplace_back("progress(enemyHPcurrent)", progress);
  return p;
}

void MainConfig::Report(std::string name, AnalyticsParams params) {
  Analytics& a = GetWorld().analytics();
  a.Report(std::move(name), std::move(params));
  a.SendBuffered();
}

void MainConfig::SendToAds(std::string_view message, MessageArg arg) {
  World& w = GetWorld();
  w.SendMessage(w.Require(objects::ADS), message, std::move(arg));
}

// --- lifecycle ---

void MainConfig::Awake() {
  World& w = GetWorld();
  joy = w.Find(objects::Joystick);
  Canvas = w.Find(objects::Canvas);
  if (survival) t_death = w.Find(objects::t_death);
  keys::numLvlPlayer.Add(w.profile(), 1);
  Report("level_start", LevelParams());
  releaseButton = w.Find(objects::releaseButton);
  joy->SetActive(false);
  if (GameObject* release = releaseButton.Get())
    if (Component* button = release->GetComponentByTypeName("Button")) button->SetEnabled(false);
}

void MainConfig::Start() {
  World& w = GetWorld();
  if (deathForWin == 0) deathForWin = static_cast<int>(players.size()) - 1;
  if (StoryMode && keys::StoryLevel.Get(w.profile()) == kAdsStoryLevel) keys::noads.Set(w.profile(), 0);
  if (survival && keys::StoryLevelNumber(w.profile()) <= kFirstAdsStoryLevel) keys::noads.Set(w.profile(), 0);
}

void MainConfig::Update() {
  World& w = GetWorld();
  levelTime += w.time().deltaTime;
  if (startFight) {
    StartFight();
    startFight = false;
  }
  RepairSlots();
  // A player who turns to another window finds the battle waiting on the pause panel, as the
  // pause button leaves it (a dialog or an offer already holding the game at time scale 0 keeps it).
  if (w.input().focusLost && !gameEnd && !Paused() && w.time().timeScale != 0) PauseStart();
  // A button's action that stops (a missing "ADS", for one) leaves the rest of the frame be.
  w.Guard(*this, "tap", [&] { HandleTap(); });
  if (survival)
    if (GameObject* label = t_death.Get()) SetLabelText(*label, std::to_string(deathNum));
  if (deathNum == deathForWin && !gameEnd) Victory();
}

void MainConfig::RepairSlots() {
  if (players.empty() || !players[0]) return;
  for (size_t i = 1; i < players.size(); ++i)
    if (!players[i]) players[i] = players[0];
}

// --- in-battle buttons ---

void MainConfig::HandleTap() {
  World& w = GetWorld();
  Collider2D* hit = PressedCollider(w);
  if (!hit) return;
  GameObject& button = hit->Object();
  if (button.Tag() != "Button") return;
  // One pop at a time: a second one started mid-pop would leave the control smaller.
  if (!button.GetComponent<ButtonClickEffect>()) button.AddComponent<ButtonClickEffect>();
  OnButton(button);
}

void MainConfig::OnButton(GameObject& button) {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  const std::string& name = button.Name();
  auto removeTwoUp = [&] {
    GameObject* panel = button.ParentPtr() ? button.ParentPtr()->ParentPtr() : nullptr;
    if (!panel) Stop(button.Path() + " has no object two levels above it");
    w.Destroy(panel->Ref());
  };
  if (name == "b_exit") {
    SendToAds("ShowInterstitial");
    w.time().timeScale = 1;
    Report("level_finish", FinishParams("leave"));
    w.LoadScene("MainMenu");
  }
  if (name == "b_play") PauseEnd();
  if (name == "b_nextLevel") {
    SendToAds("ShowInterstitial");
    const std::string level = keys::StoryLevel.Get(w.profile());
    if (keys::StoryLevelNumber(w.profile()) < kStoryScenesEnd)
      w.LoadScene(level);
    else
      w.LoadScene(std::to_string(w.rand(kLateStoryFirst, kLateStoryEnd)));
  }
  if (name == "b_restart") {
    SendToAds("ShowInterstitial");
    w.LoadScene(w.ActiveSceneName());
  }
  if (name == "b_receive2") SendToAds("ShowRewarded", std::string("GetResourcesPlayMode"));
  if (name == "b_destroyParent") {
    w.Destroy(w.Require(objects::ChestOpenInGame_Clone));
    tempWin->SetActive(true);
  }
  if (name == "b_equip") {
    keys::weapon.Set(p, std::to_string(keys::lastItem.Get(p)));
    w.Destroy(w.Require(objects::ChestOpenInGame_Clone));
    tempWin->SetActive(true);
  }
  if (name == "b_destroyParent2") {
    w.Destroy(w.Require(objects::ChestOpenScrollInGame_Clone));
    tempWin->SetActive(true);
  }
  if (name == "b_notNeed") {
    removeTwoUp();
    w.time().timeScale = 1;
  }
  if (name == "b_receiveWeapon") {
    removeTwoUp();
    w.time().timeScale = 1;
    SendToAds("ShowRewarded", std::string("ReceiveGameWeapon"));
  }
  if (name == "b_notNeedRevive") {
    w.Require<Stats>(objects::HERO).DoDamage(1, 1);
    removeTwoUp();
    w.time().timeScale = 1;
  }
  if (name == "b_receiveRevive") {
    w.Destroy(button.Ref());
    SendToAds("ShowRewarded", std::string("ReceiveRevive"));
  }
}

// --- the battle ---

void MainConfig::StartFight() {
  joy->SetActive(true);
  if (GameObject* release = releaseButton.Get())
    if (Component* button = release->GetComponentByTypeName("Button")) button->SetEnabled(true);
  for (const ObjectRef& body : players)
    if (GameObject* b = body.Get()) World::RequireOn<Controll>(*b).StartFight();
}

void MainConfig::PauseStart() {
  World& w = GetWorld();
  if (GameObject* c = Canvas.Get()) c->SetActive(false);
  GameObject& menu = *w.Require(objects::pauseMenu);
  menu.SetParent(w.MainCamera());
  menu.SetLocalPosition({0, 0, 0});
  w.time().timeScale = 0;
}

void MainConfig::PauseEnd() {
  World& w = GetWorld();
  w.time().timeScale = 1;
  w.Require(objects::pauseMenu)->SetLocalPosition(kPauseMenuParked);
  Canvas->SetActive(true);
}

bool MainConfig::Paused() const {
  const GameObject* menu = GetWorld().Find(objects::pauseMenu).Get();
  return menu && menu->ParentPtr() == GetWorld().MainCamera().Get() && menu->LocalPosition() != kPauseMenuParked;
}

ObjectRef MainConfig::ShowScreen(ObjectRef screenTemplate) {
  World& w = GetWorld();
  ObjectRef camera = w.MainCamera();
  GameObject& cam = *camera;
  ObjectRef screen = w.Instantiate(screenTemplate, cam.Position(), screenTemplate->Rotation());
  screen->SetParent(camera);
  screen->SetLocalPosition({0, 0, 0});
  return screen;
}

GetResources& MainConfig::RewardPanel(ObjectRef screen) const {
  GameObject& s = *screen;
  auto& shown = World::RequireOn<tf::victoryMainScreen>(s);
  return World::RequireOn<GetResources>(*shown.resurces);
}

void MainConfig::Victory() {
  // A kill after the hero's defeat (a bot burning out) wins nothing.
  if (gameEnd) return;
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  Report("level_finish", FinishParams("win"));
  gameEnd = true;
  won_.value = true;
  if (GameObject* c = Canvas.Get()) c->SetActive(false);

  ObjectRef screen;
  if (victoryMainScreen->Name() != "Dialog") {
    screen = ShowScreen(victoryMainScreen);
  } else {
    // A chest dialog comes first; the victory screen waits hidden until a chest button.
    victoryMainScreen->SetActive(true);
    Component* bonus = victoryMainScreen->GetComponentByTypeName("NewWeaponBonus");
    if (!bonus) bonus = victoryMainScreen->GetComponentByTypeName("NewWeaponBonusScroll");
    if (!bonus) Stop(victoryMainScreen->Path() + " has neither NewWeaponBonus nor NewWeaponBonusScroll");
    // The chest dialog's bonus components belong to a later area: reach their field by name.
    ObjectRef* endLevelPref = FieldByName<ObjectRef>(*bonus, "endLevelPref");
    if (!endLevelPref) Stop(bonus->Describe() + " has no endLevelPref");
    tempWin = ShowScreen(*endLevelPref);
    tempWin->SetActive(false);
    screen = tempWin;
  }

  if (StoryMode) {
    keys::StoryLevel.Set(p, std::to_string(SaturatingAdd(keys::StoryLevelNumber(p), 1)));
    RewardPanel(screen).StoryModeRes();
    // The story goes on from the arena just won: its replay would count as the next level
    // and skip that level's arena and chest.
    if (ObjectRef again = FindInTree(*screen, kRestartButton)) w.Destroy(again);
  }
  if (multiplayerMode) {
    keys::wins.Add(p, 1);
    const int rise = w.rand(kRankRiseMin, kRankRiseEnd);
    keys::rank.Add(p, rise);
    ShowToast(w, LadderSaid(keys::rank.Get(p), rise), kToastStays);
    RewardPanel(screen).MultiplayerModeRes(kWinPanel);
    if (keys::winCoef.Get(p) <= kWinCoefTop) keys::winCoef.Add(p, 1);
  }
}

ObjectRef MainConfig::FighterSlot(size_t slot) const {
  if (slot >= players.size())
    Stop(Object().Path() + ": players has no slot " + std::to_string(slot) + " (it holds " +
         std::to_string(players.size()) + ")");
  return players[slot];
}

void MainConfig::BotFell() { deathNum = SaturatingAdd(deathNum, 1); }

void MainConfig::Defeat() {
  // The hero dying after the victory (burning lasts) loses nothing.
  if (gameEnd) return;
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  Report("level_finish", FinishParams("lose"));
  gameEnd = true;
  if (GameObject* c = Canvas.Get()) c->SetActive(false);
  ObjectRef screen = ShowScreen(defeatMainScreen);
  if (StoryMode) RewardPanel(screen).StoryModeResDefeat();
  if (multiplayerMode) {
    keys::lose.Add(p, 1);
    RewardPanel(screen).MultiplayerModeRes(kLossPanel);
    ShowToast(w, LadderSaid(keys::rank.Get(p), 0), kToastStays);
    if (keys::winCoef.Get(p) > 0) keys::winCoef.Add(p, -1);
  }
  if (survival) {
    RewardPanel(screen).SurvivalModeRes(deathNum);
    const bool best = deathNum > keys::SurvDeath.Get(p);
    if (best) keys::SurvDeath.Set(p, deathNum);
    ShowToast(w, SurvivalSaid(deathNum, keys::SurvDeath.Get(p), best), kToastStays);
  }
}

}  // namespace tf

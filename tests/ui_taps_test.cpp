// A press goes to what is drawn on top of it: the engine's one answer to "what does this press
// hit" (controls/Tap.h), and every pop-up of the game taking each press its backdrop covers
// while its own buttons still work.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "menus/BackBtn.h"
#include "platform/controls/Tap.h"
#include "platform/services/AppServices.h"
#include "services/ads_go.h"
#include "ui/ButtonClickEffect.h"

namespace tf {
namespace {

using test::MenuWorld;

// --- the engine's answer --------------------------------------------------------------

// One of each kind of thing a press can hit, all over the centre of the view: two world
// colliders, a control on a canvas under the pop-up layer, a pop-up's backdrop (drawn nearer
// than the pop-up control above it, which still wins by its sorting order) and a picture on a
// canvas above the pop-ups.
constexpr const char* kLayers = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "far", "position": [0, 0, 1], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 2]}]},
  {"name": "near", "position": [0, 0, -1], "components": [{"type": "SpriteRenderer", "sortingOrder": 40},
     {"type": "BoxCollider2D", "isTrigger": true, "size": [2, 2]}]},
  {"name": "overlay", "components": [{"type": "Canvas"}], "children": [
     {"name": "control", "components": [{"type": "Button", "size": [100, 100]}]}]},
  {"name": "backdrop", "position": [0, 0, -2], "components": [{"type": "SpriteRenderer", "sortingOrder": 50},
     {"type": "PressCatcher", "size": [40, 24]}]},
  {"name": "popupControl", "position": [0, 0, 2], "components": [{"type": "SpriteRenderer", "sortingOrder": 70},
     {"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1]}],
   "children": [{"name": "bare", "position": [3, 0, 0],
     "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1]}]}]},
  {"name": "question", "components": [{"type": "Canvas", "sortingOrder": 90}], "children": [
     {"name": "picture", "components": [{"type": "Image", "size": [60, 60]}]}]}]})";

TEST(Taps, APressHitsTheTopmostThingDrawnUnderIt) {
  struct Case {
    std::vector<const char*> shown;  // besides the camera
    Vec2 at;                         // world point
    const char* hit;                 // nullptr: nothing
    bool popup;
  };
  const Case cases[] = {
      {{"far"}, {0, 0}, "far", false},
      {{"far", "near"}, {0, 0}, "near", false},  // the world: nearer the camera first
      {{"far", "near", "overlay"}, {0, 0}, "control", false},
      {{"far", "near", "overlay"}, {0.8f, 0.8f}, "near", false},  // beside the control
      {{"far", "near", "overlay", "backdrop"}, {0, 0}, "backdrop", true},
      {{"far", "near", "overlay", "backdrop"}, {0.8f, 0.8f}, "backdrop", true},
      {{"far", "near", "overlay", "backdrop", "popupControl"}, {0, 0}, "popupControl", true},
      // A collider on an object that draws nothing ranks as the pop-up it belongs to.
      {{"far", "overlay", "backdrop", "popupControl"}, {3, 0}, "bare", true},
      {{"far", "near", "overlay", "backdrop", "popupControl", "question"}, {0, 0}, "picture", false},
      {{"far", "near", "overlay", "backdrop", "popupControl", "question"}, {0.8f, 0.8f}, "backdrop", true},
      {{}, {0, 0}, nullptr, false},
  };
  test::Fixture f;
  f.Load(kLayers);
  for (const Case& c : cases) {
    std::string shown;
    for (const char* s : c.shown) shown += std::string(s) + " ";
    SCOPED_TRACE(shown + "at " + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    const std::set<std::string> on(c.shown.begin(), c.shown.end());
    for (GameObject* o : f.world->AllObjects())
      if (!o->ParentPtr() && o->Name() != "Main Camera") o->SetActive(on.count(o->Name()) > 0);
    Input& in = f.world->mutableInput();
    in.pointerWorld = c.at;
    in.pointerWorldValid = true;
    in.pointerScreenValid = false;
    in.pressBegan = true;
    TapTarget t = PointerTarget(*f.world);
    EXPECT_EQ(t.Object() ? t.Object()->Name() : "nothing", c.hit ? c.hit : "nothing");
    EXPECT_EQ(t.popup, c.popup);
    // Handlers of world controls hear only a collider that is on top.
    Collider2D* pressed = PressedCollider(*f.world);
    EXPECT_EQ(pressed != nullptr, t.collider != nullptr);
    in.pressBegan = false;
    EXPECT_FALSE(PressedCollider(*f.world)) << "no press, no hit";
  }
}

// --- the game's pop-ups ---------------------------------------------------------------

AdsSettings SlowVideo() {
  AdsSettings s = test::TestAdsSettings();
  s.videoLength = 30;
  s.autoClose = false;
  return s;
}

// A menu or battle scene of the game with the run's kept objects (the ads dispatcher over a
// local service, the back key's handler), pressed as a window presses: a screen point and the
// world point under it, the ads service pumped before each frame as the app does.
class PanelWorld {
 public:
  PanelWorld() : f(SlowVideo()) {
    f.services.app = &app;
    f.ArmProfile("3");
    f.profile->SetInt("firstStart", 1);
  }
  // The run's start: the kept objects have their first frame before any scene.
  void Start() {
    f.MakeAds();
    std::vector<std::string> faults;
    back = CreateBackKeyHandler(*f.world, *f.library, faults);
    ASSERT_TRUE(back) << (faults.empty() ? "" : faults.front());
    Frames(1);
  }
  void Open(const char* scene) {
    if (std::string_view(scene) == "MainMenu")
      f.OpenMenu();
    else
      f.LoadScene(scene);
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      f.ads->Pump(*f.world, test::kFrame);
      f.world->Frame(test::kFrame);
    }
  }
  const Camera& Cam() { return *f.world->MainCamera()->GetComponent<Camera>(); }
  void PressScreen(Vec2 screen) {
    Input& in = f.world->mutableInput();
    in.pressBegan = true;
    in.pointerScreen = screen;
    in.pointerScreenValid = true;
    in.pointerWorld = Cam().ScreenToWorld(screen, in.viewSize);
    in.pointerWorldValid = true;
    Frames(1);
    in.pointerScreenValid = in.pointerWorldValid = false;
  }
  // A press on the named object: an overlay element's rectangle, or its collider.
  void Press(std::string_view name) {
    GameObject& o = f.Get(name);
    const Vec2 view = f.world->input().viewSize;
    for (auto& c : o.Components())
      if (auto* e = As<UiElement>(*c))
        if (auto r = e->ScreenRect(view)) return PressScreen(r->Center());
    auto* collider = o.GetComponent<Collider2D>();
    ASSERT_TRUE(collider) << name << " has nothing to press";
    PressScreen(Cam().WorldToScreen(collider->WorldCenter(), view));
  }
  // A control of the world's own layer (as the menu's and the arena's are drawn), under the
  // upper left of the view, where no panel has a button.
  void PlaceProbe() {
    const Vec3 cam = f.world->MainCamera()->Position();
    f.Load(fmt::format(R"({{"objects": [{{"name": "probe", "tag": "Button", "position": [{}, {}, 0],
      "components": [{{"type": "SpriteRenderer", "sortingOrder": 20}},
                     {{"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1]}}]}}]}})",
                       cam.x - 6, cam.y + 3.5f));
  }
  // A world control answered: the battle and the menu pop every control they act on.
  bool Answered(std::string_view name) {
    ObjectRef o = f.Find(name);
    return o && o->GetComponent<ButtonClickEffect>();
  }
  MainConfig& Battle() { return f.Get<MainConfig>("_MainConfig"); }
  BackBtn& Back() { return World::RequireOn<BackBtn>(*back); }
  bool Gone(std::string_view name) {
    ObjectRef o = f.Find(name);
    return !o || o->BeingRemoved();
  }
  // Wins the battle and waits until the end screen's reward panel is in view.
  void WinAndWaitForTheRewardPanel() {
    Battle().Victory();
    Frames(330);
  }

  AppServices app;
  MenuWorld f;
  ObjectRef back;
};

struct PanelCase {
  const char* what;
  const char* scene;
  std::function<void(PanelWorld&)> show;
  const char* under;  // a control of the game under the panel besides the probe, or nullptr
  const char* own;    // one of the panel's own buttons
  std::function<bool(PanelWorld&)> ownWorked;
  bool probeAfter = true;  // once the panel is gone, the probe answers (nothing else covers it)
};

TEST(Taps, APressUnderAShownPanelDoesNothingAndThePanelsOwnButtonsWork) {
  const PanelCase cases[] = {
      {"the pause menu", "3", [](PanelWorld& p) { p.Battle().PauseStart(); }, nullptr, "b_play",
       [](PanelWorld& p) { return p.f.world->time().timeScale == 1; }},
      {"the revive offer", "3",
       [](PanelWorld& p) {
         GameObject& enemy = *p.Battle().players[1]->ParentPtr();
         World::RequireOn<Stats>(enemy).hp = 1;  // close to winning: the offer comes
         p.f.Get<Stats>("HERO").DoDamage(5000, 0);
       },
       nullptr, "b_notNeedRevive", [](PanelWorld& p) { return p.Gone("reviveHero"); }, false},  // the end screen comes
      {"the weapon offer", "3", nullptr, nullptr, "b_notNeed", [](PanelWorld& p) { return p.Gone("weaponOffer"); }},
      {"the end screen's reward panel", "3", [](PanelWorld& p) { p.WinAndWaitForTheRewardPanel(); }, nullptr,
       "b_receive2", [](PanelWorld& p) { return p.f.Get<ads_go>("ADS").paramReward == "GetResourcesPlayMode"; }, false},
      {"the quit question over the end screen", "3",
       [](PanelWorld& p) {
         p.WinAndWaitForTheRewardPanel();
         p.f.world->mutableInput().backPressed = true;
         p.Frames(1);
         ASSERT_TRUE(p.Back().Asking());
       },
       "b_nextLevel", "b_quitNo", [](PanelWorld& p) { return !p.Back().Asking(); }, false},
      {"the game-over panel over the end screen", "3",
       [](PanelWorld& p) {
         p.WinAndWaitForTheRewardPanel();
         p.Back().ShowGameOver();
         p.Frames(1);
       },
       "b_receive2", "b_overMenu", [](PanelWorld& p) { return !p.Back().GameOverShown(); }, false},
      {"the chest dialog after a won story level", "5",
       [](PanelWorld& p) {
         p.Battle().Victory();
         p.Frames(200);  // the chest opens and grants
       },
       nullptr, "b_destroyParent", [](PanelWorld& p) { return p.Gone("ChestOpenInGame(Clone)"); }, false},
      {"the chest window", "MainMenu",
       [](PanelWorld& p) {
         p.f.world->SendMessage(p.f.Get("_MenuChests").Ref(), "OpenChest", std::string("1"));
         p.Frames(120);  // it grants, then waits to be closed
       },
       nullptr, "b_destroyParent", [](PanelWorld& p) { return p.Gone("ChestOpenMenu(Clone)"); }},
      {"the daily reward", "MainMenu", nullptr, nullptr, "b_destroyParent2",
       [](PanelWorld& p) { return p.Gone("DailyReward"); }},
      {"the calendar", "MainMenu", nullptr, nullptr, "b_getRewards", [](PanelWorld& p) { return p.Gone("WeekReward"); },
       false},  // the day's prize comes up in its own window
      {"the rate prompt", "MainMenu", nullptr, nullptr, "b_notNow",
       [](PanelWorld& p) { return p.Gone("RateItPanel"); }},
      {"the ads' video", "MainMenu",
       [](PanelWorld& p) {
         p.f.ads->ShowRewarded();
         p.Frames(1);
         ASSERT_TRUE(p.f.ads->Covering());
       },
       nullptr, "adClose", [](PanelWorld& p) { return !p.f.ads->Covering(); }},
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.what);
    PanelWorld p;
    p.Start();
    const std::string what = c.what;
    const int today = p.f.services.clock.DayOfMonth();
    // Each menu panel alone: the day's windows and the rate prompt come only when asked for.
    p.f.dayTaken = false;
    p.f.profile->SetInt("dailyRew5", what == "the daily reward" ? 0 : today);
    p.f.profile->SetInt("weekDay4", what == "the calendar" ? 0 : today);
    p.f.profile->SetInt("RateIts", what == "the rate prompt" ? 4 : 0);
    p.f.profile->SetInt("DoWeapRew", what == "the weapon offer" ? 3 : 0);
    if (std::string_view(c.scene) != "MainMenu") p.f.profile->SetString("StoryLevel", c.scene);
    p.Open(c.scene);
    if (c.show) c.show(p);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(p.f.Find(c.own)) << "the panel is not up";
    const std::string scene = p.f.world->ActiveSceneName();

    p.PlaceProbe();
    p.Press("probe");
    EXPECT_FALSE(p.Answered("probe")) << "pressed through the panel";
    if (c.under) {
      ASSERT_TRUE(p.f.Find(c.under));
      p.Press(c.under);
      EXPECT_FALSE(p.Answered(c.under)) << c.under << " pressed through the panel";
      p.Frames(1);
      EXPECT_EQ(p.f.world->ActiveSceneName(), scene);
      EXPECT_EQ(p.f.Get<ads_go>("ADS").paramReward, "") << "no video asked for under the panel";
    }
    p.Press(c.own);
    EXPECT_TRUE(c.ownWorked(p)) << c.own << " did not answer";
    if (c.probeAfter) {
      p.Frames(1);
      p.Press("probe");
      EXPECT_TRUE(p.Answered("probe")) << "the panel has gone: the control under it answers again";
    }
  }
}

}  // namespace
}  // namespace tf

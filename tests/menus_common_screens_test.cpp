// The screens' shared pieces: the loading screen, the back key with its quit question, the
// game-over panel, the rate prompt and the small visual components.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "app/InputScript.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "menus/BackBtn.h"
#include "menus/Loading.h"
#include "menus/ScreenBits.h"
#include "platform/controls/Ui.h"
#include "platform/services/AppServices.h"

namespace tf::test {
namespace {

TEST(LoadingScreen, TheLabelShowsWholePercentWithAtLeastTwoDigits) {
  struct Row {
    float fill;
    const char* label;
  };
  for (Row r : {Row{0, "00%"}, Row{0.05f, "05%"}, Row{0.094f, "09%"}, Row{0.5f, "50%"}, Row{0.996f, "100%"},
                Row{1, "100%"}, Row{1.02f, "100%"}})
    EXPECT_EQ(LoadingLabel(r.fill), r.label) << r.fill;
}

// Five seconds of bar whatever the load takes; a fresh profile goes into its first battle with
// its first values written, a known one to the menu.
TEST(LoadingScreen, FillsForItsTimeThenLoadsTheTargetATenthLater) {
  for (bool fresh : {true, false}) {
    MenuWorld f;
    f.MakeAds();
    if (!fresh) keys::firstStart.Set(*f.profile, 1);
    f.LoadScene("Loading");
    f.Frames(1 + 150);
    EXPECT_EQ(f.Get<Text>("t_percent").text, "50%");
    EXPECT_NEAR(f.Get<Image>("fill").fillAmount, 0.5f, 0.01f);
    f.Frames(150);
    EXPECT_EQ(f.Get<Text>("t_percent").text, "100%");
    EXPECT_EQ(f.world->ActiveSceneName(), "Loading");
    f.Frames(7);
    EXPECT_EQ(f.world->ActiveSceneName(), fresh ? "firstBattle" : "MainMenu");
    EXPECT_EQ(keys::firstStart.Get(*f.profile), 1) << "the first battle has a weapon and a level";
  }
}

class BackKeyWorld : public MenuWorld {
 public:
  BackKeyWorld() {
    services.app = &app;
    std::vector<std::string> faults;
    back = CreateBackKeyHandler(*world, *library, faults);
    EXPECT_TRUE(back) << (faults.empty() ? "" : faults.front());
  }
  void Press() {
    world->mutableInput().backPressed = true;
    Frames(1);
  }
  bool Asking() { return World::RequireOn<BackBtn>(*back).Asking(); }
  AppServices app;
  ObjectRef back;
};

// Two presses within half a second quit; further apart they ask again, also while the game
// is already paused (the half second is real time).
TEST(BackKey, TwoQuickPressesQuitAndSlowOnesAskAgain) {
  struct Row {
    int framesApart;
    bool paused;
    bool quits;
  };
  for (Row r : {Row{18, false, true}, Row{42, false, false}, Row{18, true, true}, Row{42, true, false}}) {
    BackKeyWorld f;
    f.OpenMenu();
    f.Frames(1);
    if (r.paused) f.world->time().timeScale = 0;
    f.Press();
    EXPECT_TRUE(f.Asking());
    EXPECT_FALSE(f.app.QuitRequested());
    f.Frames(r.framesApart - 1);
    f.Press();
    EXPECT_EQ(f.app.QuitRequested(), r.quits) << r.framesApart << " frames apart, paused " << r.paused;
    if (!r.quits) {
      EXPECT_TRUE(f.Asking()) << "asked twice";
    }
  }
}

TEST(BackKey, TheQuestionPausesASecondLaterAndStayResumes) {
  BackKeyWorld f;
  f.OpenMenu();
  f.Frames(1);
  f.Press();
  f.Frames(30);
  EXPECT_EQ(f.world->time().timeScale, 1);
  f.Frames(31);
  EXPECT_EQ(f.world->time().timeScale, 0) << "paused behind the question";
  f.world->SendMessage(f.back, "NoQuit");
  EXPECT_EQ(f.world->time().timeScale, 1);
  EXPECT_FALSE(f.Asking());
  f.Frames(120);
  EXPECT_EQ(f.world->time().timeScale, 1);
}

// In a battle the key pauses and, pressed again on the pause panel, resumes; a tutorial's
// pause is left to the tutorial.
TEST(BackKey, InABattleItPausesAndThePanelClosesOnTheNextPress) {
  BackKeyWorld f;
  f.ArmProfile("3");
  f.MakeAds();
  f.LoadScene("3");
  f.Frames(5);
  f.Press();
  auto& config = f.Get<MainConfig>("_MainConfig");
  EXPECT_TRUE(config.Paused());
  EXPECT_EQ(f.world->time().timeScale, 0);
  EXPECT_FALSE(f.Asking());
  f.Frames(40);
  f.Press();
  EXPECT_FALSE(config.Paused());
  EXPECT_EQ(f.world->time().timeScale, 1);
  EXPECT_FALSE(f.app.QuitRequested());
}

// The late story arenas show the game-over panel once, when the hero is down to 2 hp.
TEST(GameOverPanel, ShowsOnceInTheLateStoryAtTwoHitPoints) {
  for (const char* scene : {"18", "17"}) {
    BackKeyWorld f;
    f.ArmProfile("18");
    f.MakeAds();
    f.LoadScene(scene);
    f.Frames(2);
    auto& back = World::RequireOn<BackBtn>(*f.back);
    f.Get<Stats>("HERO").hp = 3;
    f.Frames(1);
    EXPECT_FALSE(back.GameOverShown());
    f.Get<Stats>("HERO").hp = 2;
    f.Frames(1);
    const bool late = std::string(scene) == "18";
    EXPECT_EQ(back.GameOverShown(), late) << scene;
    EXPECT_EQ(static_cast<bool>(f.Find("Canvas")), !late) << "the battle controls go with it";
    if (!late) continue;
    f.world->SendMessage(f.Find("OverPanel(Clone)"), "RestartBtn");  // its button
    f.Frames(1);
    EXPECT_FALSE(back.GameOverShown()) << "the panel does not follow into the next scene";
    EXPECT_EQ(f.world->ActiveSceneName(), "18");
  }
  // A hit that fells the hero outright: the defeat screen has hidden the controls already.
  BackKeyWorld f;
  f.ArmProfile("18");
  f.MakeAds();
  f.LoadScene("18");
  f.Frames(2);
  f.Get("Canvas").SetActive(false);
  f.Get<Stats>("HERO").hp = 0;
  f.Frames(1);
  EXPECT_TRUE(World::RequireOn<BackBtn>(*f.back).GameOverShown());
}

// A late story arena at level 18 whose enemy is weak enough for the revive offer.
class LateArena : public BackKeyWorld {
 public:
  LateArena() {
    ArmProfile("18");
    MakeAds();
    LoadScene("18");
    for (int i = 0; i < 60 * 6 && !Find("Joystick"); ++i) Frames(1);  // the countdown to the fight
    EXPECT_TRUE(Find("Joystick"));
    Enemy().hp = 10;  // below 18 * 2 + 15
  }
  Stats& Enemy() { return *Get<MainConfig>("_MainConfig").players[1]->ParentPtr()->GetComponent<Stats>(); }
  bool GameOverShown() { return World::RequireOn<BackBtn>(*back).GameOverShown(); }
  int PanelCopies() {
    int n = 0;
    for (GameObject* o : world->AllObjects()) n += o->Name() == "OverPanel(Clone)";
    return n;
  }
};

// While the hero waits at 0 hp for his answer to the revive offer he is not beaten: no
// game-over panel, no defeat; revived, he fights on with the controls he had, the pause
// control too. A panel shown at 2 hp before the fatal hit goes when the offer comes.
TEST(GameOverPanel, TheReviveOfferKeepsItAwayAndTheRevivedHeroHasHisControls) {
  for (bool atTwoFirst : {false, true}) {
    SCOPED_TRACE(atTwoFirst ? "the panel was up at 2 hp" : "felled from full health");
    LateArena f;
    Stats& hero = f.Get<Stats>("HERO");
    if (atTwoFirst) {
      hero.hp = 2;
      f.Frames(1);
      ASSERT_TRUE(f.GameOverShown());
    }
    hero.DoDamage(10000, 0);
    f.Frames(3);
    ASSERT_TRUE(f.Get("reviveHero").Parent() == f.world->MainCamera()) << "the offer waits";
    EXPECT_FALSE(f.GameOverShown());
    EXPECT_EQ(f.PanelCopies(), 0);
    EXPECT_FALSE(f.Get<MainConfig>("_MainConfig").gameEnd);
    EXPECT_FALSE(f.Find("DefeatScreen(Clone)"));
    f.Tap("b_receiveRevive");
    f.Frames(3);
    EXPECT_EQ(hero.hp, hero.maxHp);
    EXPECT_EQ(f.world->time().timeScale, 1);
    f.Frames(60);
    EXPECT_FALSE(f.GameOverShown());
    EXPECT_TRUE(f.Find("Canvas")) << "the battle controls";
    EXPECT_TRUE(f.Find("Joystick"));
    EXPECT_TRUE(f.Find("ButtonPause"));
  }
}

// A hero healed back above 2 hp is on his feet again: the panel goes, his controls return,
// and it does not come a second time in the battle.
TEST(GameOverPanel, AHeroBackOnHisFeetHasHisControlsAgain) {
  LateArena f;
  Stats& hero = f.Get<Stats>("HERO");
  hero.hp = 2;
  f.Frames(1);
  ASSERT_TRUE(f.GameOverShown());
  ASSERT_FALSE(f.Find("Canvas"));
  hero.hp = 60;
  f.Frames(1);
  EXPECT_FALSE(f.GameOverShown());
  EXPECT_TRUE(f.Find("Canvas"));
  hero.hp = 1;
  f.Frames(1);
  EXPECT_FALSE(f.GameOverShown()) << "once a battle";
}

// Nothing of a battle's panels goes with the player out of the battle: a scene load of any
// kind (the end screen's MENU and AGAIN load the menu or the arena again, but they lie under the
// panel's backdrop while it is up) and the panel's own buttons, pressed on screen, all leave the
// game-over panel behind.
TEST(GameOverPanel, NoSceneLoadKeepsIt) {
  for (const char* way : {"MainMenu", "18", "b_overMenu", "b_overRestart"}) {
    SCOPED_TRACE(way);
    LateArena f;
    f.Get<Stats>("HERO").hp = 2;
    f.Frames(1);
    ASSERT_TRUE(f.GameOverShown());
    const std::string_view b = way;
    if (!b.starts_with("b_")) {
      f.Get<MainConfig>("_MainConfig").Defeat();
      f.Frames(60 * 6);
      f.world->LoadScene(way);
    } else {
      std::string error;
      auto press = InputScript::Parse(fmt::format("1 tapobj {}\n", way), "test", error);
      ASSERT_TRUE(press) << error;
      press->Apply(*f.world, 1);
    }
    f.Frames(2);
    EXPECT_EQ(f.world->ActiveSceneName(), b == "MainMenu" || b == "b_overMenu" ? "MainMenu" : "18");
    EXPECT_FALSE(f.GameOverShown());
    EXPECT_EQ(f.PanelCopies(), 0) << "nothing of it is left over the next scene";
  }
}

// The fifth opening of the menu brings the prompt; at every start the counter is lowered to 3,
// so a later run sees it on the second opening.
TEST(RatePrompt, ComesOnTheFifthOpeningAndAfterTheStartCapOnTheSecond) {
  MenuWorld f;
  f.MakeAds();  // once per run, as the app makes it
  auto open = [&] {
    f.LoadScene("MainMenu");
    f.Frames(1);
    return f.Get("RateItPanel").Position().Length() < 1;
  };
  for (int opening = 1; opening <= 4; ++opening) EXPECT_FALSE(open()) << opening;
  EXPECT_TRUE(open());
  EXPECT_EQ(f.profile->GetInt("RateIts"), 0);
  EXPECT_EQ(f.Count("rate us"), 1);
  f.profile->SetInt("RateIts", 100);  // rated: away for the rest of the run
  EXPECT_FALSE(open());
  EXPECT_FALSE(open());
  // The next run: the dispatcher lowers the counter to 3 as it starts.
  f.NewWorld();
  f.MakeAds();
  EXPECT_FALSE(open());
  EXPECT_TRUE(open()) << "the second opening of a later run";
}

// The game has no store page: rating keeps the answer and closes the prompt, and the visit
// button pays its reward, without either handing the browser an address.
TEST(RatePrompt, RatingAndVisitingOpenNoAddress) {
  struct Browser : AppServices {
    std::vector<std::string> opened;
    bool OpenUrl(const std::string& url) override {
      opened.push_back(url);
      return true;
    }
  } browser;
  MenuWorld f;
  f.services.app = &browser;
  f.MakeAds();
  for (int opening = 1; opening <= 5; ++opening) {
    f.LoadScene("MainMenu");
    f.Frames(1);
  }
  ASSERT_LT(f.Get("RateItPanel").Position().Length(), 1) << "the prompt is in view";
  f.Tap("b_rateIt");
  f.Frames(1);
  EXPECT_FALSE(f.Find("RateItPanel")) << "the prompt closed";
  EXPECT_GT(f.profile->GetInt("RateIts"), 5) << "rated: it does not come back";
  f.Tap("b_insta");
  f.Frames(1);
  EXPECT_EQ(f.profile->GetInt("instag"), 1);
  EXPECT_EQ(browser.opened, std::vector<std::string>{});
}

TEST(SmallPieces, ABreathingButtonPulsesBetweenItsSizeAndATenthMore) {
  MenuWorld f;
  f.Load(R"({"objects": [
    {"name": "Pulse", "scale": 2, "components": [{"type": "ButtonZfix"}]},
    {"name": "Late", "position": [1, 0, 0], "components": [{"type": "ExitButtonShow", "timer": 1}]},
    {"name": "Text", "components": [{"type": "TextMesh", "text": "x"}, {"type": "OnTextLayer"}]},
    {"name": "Notice", "components": [{"type": "redMarker", "timer": 1, "objects": ["Item"], "gift": "Gift"}]},
    {"name": "Item"}, {"name": "Gift"}]})");
  f.Frames(1);
  float lowest = 10, highest = 0;
  for (int i = 0; i < 60 * 6; ++i) {
    f.Frames(1);
    float s = f.Get("Pulse").LocalScale().x;
    lowest = std::min(lowest, s);
    highest = std::max(highest, s);
  }
  EXPECT_NEAR(lowest, 2, 0.01f);
  EXPECT_NEAR(highest, 2.4f, 0.01f) << "0.3 a second, up to 1.2 times";
  EXPECT_NEAR(f.Get("Late").Position().x, 1, 1e-3) << "back in view after its second";
  EXPECT_EQ(f.Get<TextMesh>("Text").sortingOrder, 500);
  EXPECT_TRUE(f.Find("Notice")) << "its object is still there";
  f.world->Destroy(f.Find("Item"));
  f.Frames(2);
  EXPECT_FALSE(f.Find("Notice"));
  EXPECT_FALSE(f.Find("Gift"));
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// The prompt is a panel: its question over its two answers, on a backdrop that takes every
// press it covers (the level card's PLAY under it stays untouched).
TEST(RatePrompt, IsAPanelWithItsQuestionAndTwoAnswersOverABackdropThatTakesPresses) {
  for (const std::string lang : {"en", "ru"}) {
    SCOPED_TRACE(lang);
    auto app = MakeDesktopAppServices(lang);
    MenuWorld f;
    f.services.app = app.get();
    f.profile->SetInt("firstStart", 1);
    f.ArmProfile("5");
    f.MakeAds();  // the start of the run caps the counter first
    f.profile->SetInt("RateIts", 4);
    f.OpenMenu();
    f.Frames(1);
    ASSERT_LT(f.Get("RateItPanel").Position().Length(), 1) << "the fifth opening shows it";
    const std::string question = f.Label("RateItPanel/question");
    EXPECT_EQ(question, lang == "ru" ? "Нравится игра? Оцените её!" : "Enjoying the game? Rate it!");
    // The question stands above the answers, all three on the panel.
    const Vec3 q = f.Get("RateItPanel/question").Position();
    for (const char* answer : {"RateItPanel/b_rateIt", "RateItPanel/b_notNow"}) {
      EXPECT_GT(q.y, f.Get(answer).Position().y) << answer;
      EXPECT_LT(std::abs(f.Get(answer).Position().x), 4) << answer;
    }
    f.TapAt(f.Get("b_play").Position().xy());
    f.Frames(2);
    EXPECT_EQ(f.world->ActiveSceneName(), "MainMenu") << "PLAY under the backdrop takes no press";
    f.Tap("RateItPanel/b_notNow");
    f.Frames(1);
    EXPECT_FALSE(f.Find("RateItPanel"));
  }
}

}  // namespace
}  // namespace tf::test

// The in-battle buttons and the two story offers: pause and resume, the buttons that need the
// ads dispatcher, the offers' panels, the chest dialog's buttons, the button pop.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "battle/Stats.h"
#include "platform/store/ProfileStore.h"
#include "ui/ButtonClickEffect.h"

namespace tf {
namespace {

// The chest dialog's bonus component comes with the chests; its one field the battle manager
// reads is the victory screen to show behind the chest.
class NewWeaponBonus : public Component {
 public:
  ObjectRef endLevelPref;
  // The chest dialog's JSON below names this type and its field as text, so a rename here has to
  // be made there too.
  TF_COMPONENT(NewWeaponBonus, endLevelPref)
};

using test::Arena;
using test::ArenaSetup;
using test::ButtonJson;

// The offers are drawn in the pop-up layer, over the battle's overlay, as the game's are.
std::string RevivePanel() {
  // Parked 500 units below the arena until the offer moves to the camera. The text ends in a comma
  // because it is spliced into the scene's object list in front of other objects.
  return R"({"name": "reviveHero", "position": [0, -500],
    "components": [{"type": "rewardRevive"}, {"type": "SpriteRenderer", "sortingOrder": 60}],
    "children": [{"name": "buttons", "children": [)" +
         ButtonJson("b_receiveRevive", {-2, 0}) + "," + ButtonJson("b_notNeedRevive", {2, 0}) + "]}]},";
}
std::string WeaponPanel() {
  return R"({"name": "weaponOffer", "position": [0, -600],
    "components": [{"type": "rewardWeaponInGame"}, {"type": "SpriteRenderer", "sortingOrder": 60}],
    "children": [{"name": "buttons", "children": [)" +
         ButtonJson("b_receiveWeapon", {-2, 0}) + "," + ButtonJson("b_notNeed", {2, 0}) + "]}]},";
}

class Buttons : public Arena {
 protected:
  // Registered before any scene is built, since the JSON can name the type only once the registry
  // knows it. The registry is kept when a test replaces the world, so one registration serves all
  // of a test's battles.
  void SetUp() override { f.registry.Register<NewWeaponBonus>(); }
  // Null while no finish has been reported, which some tests check for; dereference it only once
  // the battle has ended.
  const AnalyticsEvent* Finish() { return LastEvent("level_finish"); }
};

// Pausing moves the menu from its parking place to the camera's origin, stops the clock and hides
// the overlay. Resuming has to undo all three, so each is checked both ways.
TEST_F(Buttons, PauseAndResume) {
  Build({});
  f.Frames(1);
  PauseFromTheOverlay();
  GameObject& menu = At("Main Camera/pauseMenu");
  EXPECT_TRUE(menu.Parent() == f.world->MainCamera());
  EXPECT_EQ(menu.LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(f.world->time().timeScale, 0);
  EXPECT_FALSE(At("Canvas").ActiveSelf());
  float played = Manager().levelTime;
  f.Frames(30);
  EXPECT_FLOAT_EQ(Manager().levelTime, played) << "no play time passes while paused";
  Tap("b_play");  // taps work while paused
  EXPECT_EQ(f.world->time().timeScale, 1);
  EXPECT_EQ(menu.LocalPosition(), (Vec3{0, 999, 0}));
  EXPECT_TRUE(At("Canvas").ActiveSelf());
  EXPECT_TRUE(At("Main Camera/pauseMenu/b_play").GetComponent<ButtonClickEffect>());
}

// The tag decides whether a tap counts: with it changed, the button neither resumes the battle nor
// gets its pop effect.
TEST_F(Buttons, AControlSwitchedOffDoesNothing) {
  Build({});
  f.Frames(1);
  PauseFromTheOverlay();
  At("Main Camera/pauseMenu/b_play").SetTag("Untagged");
  Tap("b_play");
  EXPECT_EQ(f.world->time().timeScale, 0);
  EXPECT_FALSE(At("Main Camera/pauseMenu/b_play").GetComponent<ButtonClickEffect>());
}

TEST_F(Buttons, WithoutTheAdsDispatcherItsButtonsStopAndTheBattleGoesOn) {
  ArenaSetup s;
  s.ads = false;
  s.mode = "multiplayerMode";
  Build(s);
  f.Frames(1);
  // The four buttons are tapped one after another in the same battle, so a tap that ended it or
  // changed the scene would also spoil the taps after it.
  for (const char* name : {"b_exit", "b_restart", "b_nextLevel", "b_receive2"}) {
    SCOPED_TRACE(name);
    Tap(name);
    EXPECT_FALSE(Finish());
    EXPECT_TRUE(f.Find("_MainConfig")) << "no scene was loaded";
  }
  // The rest of the frame still runs: the kill check ends the battle in the frame of a tap.
  Manager().deathNum = 1;
  Tap("b_exit");
  EXPECT_TRUE(Manager().gameEnd);
  // In multiplayer a victory adds to "wins", so the 1 shows that the outcome was written as well
  // as the flag set.
  EXPECT_EQ(f.profile->GetInt("wins"), 1);
}

TEST_F(Buttons, RestartLoadsTheSameSceneAgain) {
  // The active scene is already called "3" before the tap, so its name alone would not prove a
  // reload. The battle added by Build is no part of that scene, and its disappearance is the
  // proof.
  for (auto& fault : f.world->LoadSceneNow("3")) ADD_FAILURE() << fault;
  Build({});
  f.Frames(1);
  Tap("b_restart");
  EXPECT_EQ(f.world->ActiveSceneName(), "3");
  EXPECT_FALSE(f.Find("_MainConfig")) << "the battle went with the old scene";
}

TEST_F(Buttons, TheTripledRewardAsksForItsVideo) {
  Build({});
  f.Frames(1);
  Tap("b_receive2");  // the dispatcher stand-in takes it; nothing else happens here
  EXPECT_FALSE(Finish());
  EXPECT_FALSE(Manager().gameEnd);
}

// --- the revive offer -----------------------------------------------------------------

TEST_F(Buttons, TheReviveOfferTakesTheViewAndPausesWhenTheHeroWouldDie) {
  ArenaSetup s;
  s.mode = "StoryMode";
  s.enemyHp = 20;  // below 2 * 3 + 15 at story level 3
  s.extraObjects = RevivePanel();
  f.profile->SetString("StoryLevel", "3");
  Build(s);
  f.Frames(1);
  // The offer opens inside the damage call itself: its place and the stopped clock are checked
  // before another frame runs. The pause button is checked a frame later.
  StatsOf("HERO").DoDamage(500, 0);
  GameObject& offer = At("Main Camera/reviveHero");
  EXPECT_EQ(offer.LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(f.world->time().timeScale, 0);
  f.Frames(1);
  EXPECT_FALSE(f.Find("ButtonPause")) << "no resuming under the offer";
  EXPECT_FALSE(Manager().gameEnd) << "the hero waits at 0 hp for the answer";
  EXPECT_EQ(StatsOf("HERO").hp, 0);
}

// Same setting as the test above, up to the open offer. The refusal ends the battle as a defeat
// and restarts the clock during the tap; the panel itself is looked for a frame later.
TEST_F(Buttons, DecliningTheReviveLetsTheHeroDie) {
  ArenaSetup s;
  s.mode = "StoryMode";
  s.enemyHp = 20;
  s.extraObjects = RevivePanel();
  f.profile->SetString("StoryLevel", "3");
  Build(s);
  f.Frames(1);
  StatsOf("HERO").DoDamage(500, 0);
  f.Frames(1);
  Tap("b_notNeedRevive");
  EXPECT_TRUE(Manager().gameEnd);
  EXPECT_EQ(std::get<std::string>(*Param(*Finish(), "result")), "lose");
  EXPECT_EQ(f.world->time().timeScale, 1);
  f.Frames(1);
  EXPECT_FALSE(f.Find("reviveHero"));
}

TEST_F(Buttons, AcceptingTheReviveRemovesTheButtonBeforeAskingForTheVideo) {
  for (bool ads : {true, false}) {
    SCOPED_TRACE(ads ? "with the dispatcher" : "without it");
    // A new world for each pass; the profile is kept, so whatever the battle reads from it is set
    // again below.
    f.world = std::make_unique<World>(f.registry, f.services);
    ArenaSetup s;
    s.mode = "StoryMode";
    s.ads = ads;
    s.extraObjects = RevivePanel();
    f.profile->SetString("StoryLevel", "3");
    Build(s);
    f.Frames(1);
    // Opens the offer by message, with no need to wound the hero or to keep the enemy weak enough
    // for it.
    f.world->SendMessage(f.Find("reviveHero"), "DoScript");
    Tap("b_receiveRevive");
    f.Frames(1);
    EXPECT_FALSE(f.Find("b_receiveRevive"));
    // The refusal stays available, so a player whose video never comes still has a way out of the
    // stopped battle.
    EXPECT_TRUE(f.Find("b_notNeedRevive"));
    EXPECT_EQ(f.world->time().timeScale, 0) << "the video's grant resumes the battle";
  }
}

// --- the weapon offer -----------------------------------------------------------------

TEST_F(Buttons, TheWeaponOfferComesEveryFourthStoryBattle) {
  // The counter lives in the profile and so carries over from world to world. Battles 1, 2 and 3
  // leave 1, 2 and 3 in it; battle 4 shows the offer and sets it back to 0; battle 5 leaves 1
  // again, and battle 8 shows the second offer.
  f.profile->SetInt("DoWeapRew", 0);  // as after the app starts
  for (int battle = 1; battle <= 8; ++battle) {
    SCOPED_TRACE(battle);
    f.world = std::make_unique<World>(f.registry, f.services);
    ArenaSetup s;
    s.mode = "StoryMode";
    s.extraObjects = WeaponPanel();
    Build(s);
    f.Frames(2);
    bool shown = battle % 4 == 0;
    EXPECT_EQ(static_cast<bool>(f.Find("weaponOffer")), shown);
    EXPECT_EQ(f.profile->GetInt("DoWeapRew"), battle % 4);
    EXPECT_EQ(f.world->time().timeScale, shown ? 0 : 1);
    EXPECT_EQ(static_cast<bool>(f.Find("ButtonPause")), !shown);
    if (shown) {
      EXPECT_TRUE(f.Get("weaponOffer").Parent() == f.world->MainCamera());
    }
  }
}

TEST_F(Buttons, OutsideTheStoryTheWeaponOfferRemovesItselfWithoutCounting) {
  for (const char* mode : {"multiplayerMode", "survival"}) {
    f.world = std::make_unique<World>(f.registry, f.services);
    // With 3 stored, the next story battle would show the offer. The value staying at 3 shows that
    // these modes neither show it nor use up the turn.
    f.profile->SetInt("DoWeapRew", 3);
    ArenaSetup s;
    s.mode = mode;
    s.extraObjects = WeaponPanel();
    Build(s);
    f.Frames(2);
    EXPECT_FALSE(f.Find("weaponOffer")) << mode;
    EXPECT_EQ(f.profile->GetInt("DoWeapRew"), 3) << mode;
  }
}

TEST_F(Buttons, TheWeaponOffersButtonsCloseItAndResume) {
  for (const char* button : {"b_notNeed", "b_receiveWeapon"}) {
    SCOPED_TRACE(button);
    f.world = std::make_unique<World>(f.registry, f.services);
    // Three battles already counted make this one the fourth, so the offer is up after the first
    // frame. It is set on each pass because showing the offer resets the counter.
    f.profile->SetInt("DoWeapRew", 3);
    ArenaSetup s;
    s.mode = "StoryMode";
    s.extraObjects = WeaponPanel();
    Build(s);
    f.Frames(1);
    ASSERT_EQ(f.world->time().timeScale, 0);
    EXPECT_FALSE(f.Find("ButtonPause"));
    Tap(button);
    EXPECT_EQ(f.world->time().timeScale, 1);
    f.Frames(1);
    EXPECT_FALSE(f.Find("weaponOffer"));
    ASSERT_TRUE(f.Find("ButtonPause")) << "the pause control comes back with the battle";
    // Pausing again shows that the button that came back works, and not merely that an object of
    // that name exists.
    PauseFromTheOverlay();
    EXPECT_TRUE(Manager().Paused());
  }
}

// --- the chest dialog -----------------------------------------------------------------

TEST_F(Buttons, AChestDialogComesBeforeTheVictoryScreen) {
  for (const char* button : {"b_destroyParent", "b_equip"}) {
    SCOPED_TRACE(button);
    f.world = std::make_unique<World>(f.registry, f.services);
    ArenaSetup s;
    s.mode = "StoryMode";
    // The battle is told to show the dialog as its victory screen, and the dialog's endLevelPref
    // names the real one. The manager makes that one too, keeps it inactive and holds it in
    // tempWin until the chest is dealt with.
    s.victory = "Dialog";
    // The raw string needs its own delimiter: the name "ChestOpenInGame(Clone)" contains a closing
    // bracket followed by a quote, which would end a plain R"( literal.
    s.extraObjects = R"JSON({"name": "Dialog", "active": false,
        "components": [{"type": "NewWeaponBonus", "endLevelPref": "VictoryT"}]},
      {"name": "ChestOpenInGame(Clone)", "position": [0, -40], "children": [)JSON" +
                     ButtonJson("b_destroyParent", {-2, 0}) + "," + ButtonJson("b_equip", {2, 0}) + "]},";
    f.profile->SetString("StoryLevel", "8");
    // The item won is 12 and the weapon held is 3. Equipping stores 12 as the weapon, while
    // closing the chest leaves 3. All three keys are set on each pass, since the first one
    // advances the level.
    f.profile->SetInt("lastItem", 12);
    f.profile->SetString("weapon", "3");
    Build(s);
    f.Frames(1);
    Manager().deathNum = 1;
    f.Frames(1);
    EXPECT_TRUE(At("Dialog").ActiveSelf());
    // Has to stop the test when empty, because the next line dereferences it.
    ASSERT_TRUE(Manager().tempWin);
    EXPECT_FALSE(Manager().tempWin->ActiveSelf()) << "the victory screen waits behind the chest";
    EXPECT_EQ(f.profile->GetString("StoryLevel"), "9");
    EXPECT_GT(f.profile->GetInt("gold"), 0) << "the reward is paid on the waiting screen";
    Tap(button);
    EXPECT_TRUE(Manager().tempWin->ActiveSelf());
    EXPECT_EQ(f.profile->GetString("weapon"), std::string(button) == "b_equip" ? "12" : "3");
    f.Frames(1);
    EXPECT_FALSE(f.Find("ChestOpenInGame(Clone)"));
    // Emptied so that the check for gold above zero proves a new payment on the second pass.
    f.profile->SetInt("gold", 0);
  }
}

// --- the button pop -------------------------------------------------------------------

TEST_F(Buttons, ATappedButtonPopsOnceAndSettlesBack) {
  Build({});
  f.Frames(1);
  Tap("b_play");  // the pause menu's, parked out of view
  GameObject& b = At("pauseMenu/b_play");
  f.Frames(1);  // the pop's first frame shrinks the button
  // The pop starts at scale 0.8 and grows by 1.5 a second, so after one frame of 1/60 second the
  // scale is 0.8 + 0.025 = 0.825.
  EXPECT_NEAR(b.LocalScale().x, 0.8f + 1.5f / 60, 1e-5f);
  Tap("b_play");  // a second tap mid-pop starts no second pop
  float top = 0;
  // Growing from 0.8 to 1.1 at that rate takes 0.2 seconds, or 12 frames; 120 leave ample time to
  // settle and would also show a second pop.
  for (int i = 0; i < 120; ++i) {
    f.Frames(1);
    top = std::max(top, b.LocalScale().x);
  }
  // The peak is exactly 1.1, so the growth must be capped there and not overshoot by part of a
  // frame's step.
  EXPECT_FLOAT_EQ(top, 1.1f);
  EXPECT_FLOAT_EQ(b.LocalScale().x, 1);
  EXPECT_FLOAT_EQ(b.LocalScale().z, 1);
  // The effect takes itself off the button when it is done, which leaves the button free to pop at
  // a later tap.
  EXPECT_FALSE(b.GetComponent<ButtonClickEffect>());
}

}  // namespace
}  // namespace tf

// The main menu in the game's own menu scene: the first start, the first frame's labels, the
// codes of the code field, the name field, the story chooser, the ladder kind, the screens and
// tab pages, and the paid and timed controls.
#include <gtest/gtest.h>

#include <set>

#include "MenuFixture.h"
#include "platform/base/Log.h"
#include "platform/draw/Render.h"
#include "profile/Keys.h"
#include "ui/ButtonClickEffect.h"

namespace tf::test {
namespace {

using Entry = ProfileStore::Entry;

// Opens the real menu scene on a prepared profile, acts on it by taps, typed text or direct calls,
// and compares the stored keys, the labels and the position of the screens. Snapshot copies the
// whole profile into a map by key, so the first-start test can compare two moments key by key.
// Profile keys outlast OpenMenu while the scene is built anew, and several tests open the menu
// twice to tell stored state from what merely showed on screen. Main screens are told apart by the
// x of "Menu", tab pages by the y of their container.
std::map<std::string, Entry> Snapshot(const ProfileStore& p) {
  std::map<std::string, Entry> out;
  for (auto& e : p.Entries()) out[e.key] = e;
  return out;
}

TEST(MenuFirstStart, TheFirstCreationWritesExactlyTheFirstStartTableAndALaterOneNothing) {
  MenuWorld f;
  f.OpenMenu(/*withAds=*/false);
  // Creation alone, before the first frame.
  std::map<std::string, Entry> keys = Snapshot(*f.profile);
  std::set<std::string> names;
  for (auto& [k, e] : keys) names.insert(k);
  names.erase("dailyRew5");  // the fixture's: today's daily windows are taken
  names.erase("weekDay4");
  // Comparing whole sets catches a key too many as well as one missing.
  EXPECT_EQ(names, (std::set<std::string>{"noads", "DoWeapRew", "MultiplayerMode", "Name", "gold", "gem", "charLevel",
                                          "s0", "1", "items", "lastItem", "weapon", "StoryLevel", "firstStart", "rank",
                                          // the weapon shop's first offers, drawn as it is created
                                          "weaponChange", "weaponShop1", "weaponShop2", "weaponShop3", "weaponShop4"}));
  EXPECT_EQ(keys["noads"].intValue, 1);
  EXPECT_EQ(keys["DoWeapRew"].intValue, -2);
  EXPECT_EQ(keys["MultiplayerMode"].stringValue, "multiplayer1v1");
  EXPECT_EQ(keys["gold"].intValue, 2000);
  EXPECT_EQ(keys["gem"].intValue, 15);
  EXPECT_EQ(keys["charLevel"].intValue, 1);
  EXPECT_EQ(keys["s0"].intValue, 1);
  EXPECT_EQ(keys["1"].stringValue, "1;0;0;0;0;0;0;0;0");
  EXPECT_EQ(keys["items"].stringValue, "1");
  EXPECT_EQ(keys["lastItem"].intValue, 1);
  EXPECT_EQ(keys["weapon"].stringValue, "1");
  EXPECT_EQ(keys["StoryLevel"].stringValue, "1");
  EXPECT_EQ(keys["firstStart"].intValue, 1);
  EXPECT_EQ(keys["rank"].intValue, 99);
  const std::string name = keys["Name"].stringValue;
  // rfind with position 0 tests the start of the name only. It is an ASSERT because the lines
  // below cut the 7 characters of "Player " off and parse the rest as a number, which would throw
  // on another form.
  ASSERT_EQ(name.rfind("Player ", 0), 0u) << name;
  EXPECT_GE(std::stoi(name.substr(7)), 3111);
  EXPECT_LE(std::stoi(name.substr(7)), 9877);

  EXPECT_EQ(f.Get("tutorial_Hand").Position(), (Vec3{0, 0, 0})) << "the pointing hand shows";
  EXPECT_FALSE(f.Find("WeekReward")) << "no weekly reward on the first day";
  EXPECT_EQ(f.Get("redMarkerItems").LocalPosition(), (Vec3{2.71f, 2.16f, 0})) << "the first item is new";
  EXPECT_EQ(f.menu().items, "1");
  EXPECT_EQ(f.menu().lastItem, 1);
  f.Frames(2);
  EXPECT_EQ(f.Count("f_first_start"), 1);
  EXPECT_EQ(f.Label("t_gold"), "2000");
  EXPECT_EQ(f.Label("t_gem"), "15");
  EXPECT_EQ(f.Get<InputField>("InputField").text, name);

  // A later visit of the menu: nothing of the table is written again.
  f.profile->SetInt("gold", 5);
  // Both changed values differ from the table's 2000 and "1", so a second run of the first start
  // would overwrite them and be seen.
  f.profile->SetString("StoryLevel", "7");
  const auto before = Snapshot(*f.profile);
  f.OpenMenu(false);
  f.Frames(2);
  const auto after = Snapshot(*f.profile);
  for (auto& [k, e] : before) {
    if (k == "RateIts") continue;  // the rate prompt counts every opening of the menu
    // at() throws if a key has vanished, and the size check after the loop catches one that was
    // added.
    EXPECT_EQ(after.at(k).intValue, e.intValue) << k;
    EXPECT_EQ(after.at(k).stringValue, e.stringValue) << k;
  }
  EXPECT_EQ(after.size(), before.size());
  EXPECT_FALSE(f.Find("tutorial_Hand")) << "removed on a later start";
  EXPECT_EQ(f.Count("f_first_start"), 1);
  EXPECT_EQ(f.Label("t_gold"), "5");
}

TEST(MenuFirstFrame, LabelsShowTheProfileAndTheStorySceneIsPreselected) {
  struct Case {
    const char* level;
    std::set<std::string> scenes;
  };
  for (const Case& c : {Case{"5", {"5"}}, Case{"17", {"17"}}, Case{"30", {"18", "19", "20", "21", "22"}}}) {
    SCOPED_TRACE(c.level);
    MenuWorld f;
    f.ArmProfile(c.level);
    // Marks the profile as already started, so opening the menu leaves the values prepared here
    // alone.
    f.profile->SetInt("firstStart", 1);
    f.profile->SetInt("rank", -4);
    f.profile->SetInt("wins", 12);
    f.profile->SetInt("lose", 3);
    f.profile->SetInt("SurvDeath", 41);
    f.OpenMenu();
    f.Frames(1);
    // Level 30 has no single scene: any of 18 to 22 may be chosen, so the test asks for membership
    // and not for one name.
    EXPECT_TRUE(c.scenes.count(f.menu().sceneNameLoad)) << f.menu().sceneNameLoad;
    EXPECT_EQ(f.Label("t_numChapter"), c.level);
    EXPECT_EQ(f.profile->GetInt("rank"), 0) << "a negative rank is lifted to 0";
    EXPECT_EQ(f.Label("t_rankPlace"), "0");
    EXPECT_EQ(f.Label("t_wins"), "12");
    EXPECT_EQ(f.Label("t_lose"), "3");
    EXPECT_EQ(f.Label("t_survDeath"), "41");
    EXPECT_EQ(f.profile->GetString("MultiplayerMode"), "multiplayer1v1") << "an empty kind becomes 1 v 1";
  }
}

TEST(MenuCodes, EachCodeDoesItsRowAndTheOneTimeCodesPayOnce) {
  MenuWorld f;
  f.OpenMenu();
  f.Frames(1);
  ProfileStore& p = *f.profile;
  auto field = [&] { return f.Get<InputField>("InputField2").text; };

  f.Type("InputField2", "advance31");
  EXPECT_EQ(p.GetString("StoryLevel"), "20");
  EXPECT_EQ(p.GetInt("winCoef"), 10);
  EXPECT_EQ(field(), "CORRECT! RESTART GAME!");

  // The second round must leave the same values as the first, though the field answers "CORRECT!"
  // both times.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    f.Type("InputField2", "quokkabonus42");
    EXPECT_EQ(field(), "CORRECT!");
    EXPECT_EQ(p.GetString("items"), "1;2") << "one item of template 17, only the first time";
    EXPECT_EQ(p.GetString("2"), "17;0;0;0;0;0;0;0;0");
    // The code's own text is the key that remembers it was used.
    EXPECT_EQ(p.GetInt("quokkabonus42"), 1);
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    f.Type("InputField2", "favorq314");
    EXPECT_EQ(field(), "CORRECT!");
    // 2000 + 70000 gold and 15 + 350 gems from the first start's amounts; a second payment would
    // give 142000.
    EXPECT_EQ(p.GetInt("gold"), 72000);
    EXPECT_EQ(p.GetInt("gem"), 365);
    for (const char* m : {"wood", "iron", "rock", "powder", "lava", "diamond"}) EXPECT_EQ(p.GetInt(m), 500) << m;
    EXPECT_EQ(f.Label("t_gold"), "72000");
  }
  // Puts the gold above the amount the code sets, so that setting and adding give different
  // results: 5000000 against 14000000.
  p.SetInt("gold", 9000000);
  f.Type("InputField2", "31946028");
  EXPECT_EQ(field(), "CORRECT!");
  EXPECT_EQ(p.GetInt("gold"), 5000000) << "set, not added, also when higher";
  EXPECT_EQ(p.GetInt("gem"), 20000);
  for (const char* k : {"fireRune", "starRune", "lightningRune", "sunRune", "waterRune", "scrollUpgrade"})
    EXPECT_EQ(p.GetInt(k), 800) << k;
  for (const char* m : {"wood", "iron", "rock", "powder", "lava", "diamond"}) EXPECT_EQ(p.GetInt(m), 50000) << m;

  f.Type("InputField2", "Advance31");
  // Text that matches no code stays in the field as typed.
  EXPECT_EQ(field(), "Advance31") << "codes are case-sensitive";

  // This code comes last because it leaves the menu, and the fields used above go with it.
  f.Type("InputField2", "clipcapture");
  f.Frames(1);
  EXPECT_EQ(f.world->ActiveSceneName(), "videoRecord") << "the showcase";
}

TEST(MenuNameField, ATypedNameIsStoredAndClearingTheFieldKeepsIt) {
  MenuWorld f;
  f.OpenMenu();
  f.Frames(1);
  f.Type("InputField", "Quokka");
  EXPECT_EQ(f.profile->GetString("Name"), "Quokka");
  f.Type("InputField", "");
  EXPECT_EQ(f.profile->GetString("Name"), "Quokka");
  // The name must come back from the profile, since the field was emptied before the menu was
  // opened again.
  f.OpenMenu();
  f.Frames(1);
  EXPECT_EQ(f.Get<InputField>("InputField").text, "Quokka");
}

TEST(MenuStoryChooser, TheArrowsWrapAndEachEntryChoosesItsScene) {
  MenuWorld f;
  f.ArmProfile("6");
  f.profile->SetInt("firstStart", 1);
  f.OpenMenu();
  f.Frames(1);
  struct Step {
    const char* arrow;
    int entry;
    float stripY;
  };
  // right: survival, training, story; left from story: training.
  for (const Step& s : {Step{"b_arrowRight", 1, -200}, Step{"b_arrowRight", 2, -100}, Step{"b_arrowRight", 0, 0},
                        Step{"b_arrowLeft", 2, -100}, Step{"b_arrowLeft", 1, -200}, Step{"b_arrowLeft", 0, 0}}) {
    f.Tap(s.arrow);
    EXPECT_EQ(f.menu().storeModeNum, s.entry) << s.arrow;
    EXPECT_EQ(f.Get("storyView").LocalPosition().y, s.stripY);
    const std::string& scene = f.menu().sceneNameLoad;
    if (s.entry == 0) {
      EXPECT_EQ(scene, "6");
    } else if (s.entry == 1) {
      // One digit from 1 to 5 and the eight letters of "Survival" make nine characters, as in
      // "3Survival".
      EXPECT_TRUE(scene.size() == 9 && scene.ends_with("Survival") && scene[0] >= '1' && scene[0] <= '5') << scene;
    } else if (s.entry == 2) {
      EXPECT_EQ(scene, "TrainingRoom");
    }
  }
  // The survival arena is drawn when the chooser lands on it, anew each time.
  std::set<std::string> drawn;
  for (int i = 0; i < 30; ++i) {
    // Called directly, one step right and one back, so each pass starts from the story entry and
    // enters survival once. If the five arenas are drawn evenly, thirty draws that show two or
    // fewer of them are next to impossible.
    f.menu().StoryModeType(1);
    drawn.insert(f.menu().sceneNameLoad);
    f.menu().StoryModeType(-1);
  }
  EXPECT_GT(drawn.size(), 2u);
  f.profile->SetString("StoryLevel", "30");
  // The level was changed while the story entry was already chosen; going away and back makes the
  // chooser read it again.
  f.Tap("b_arrowRight");
  f.Tap("b_arrowLeft");
  const int n = std::stoi(f.menu().sceneNameLoad);
  EXPECT_GE(n, 18);
  EXPECT_LE(n, 22);

  // The training room exists: "b_play" goes there.
  f.Tap("b_arrowLeft");
  f.Tap("b_play");
  EXPECT_EQ(f.world->ActiveSceneName(), "TrainingRoom");
}

TEST(MenuLadder, TheKindIsStoredAndItsHighlightComesBackOnTheNextVisit) {
  struct Case {
    const char* button;
    const char* mode;
  };
  for (const Case& c :
       {Case{"b_5noweapon", "multiplayer5nw"}, Case{"b_5players", "multiplayer5"}, Case{"b_1v1", "multiplayer1v1"}}) {
    SCOPED_TRACE(c.button);
    MenuWorld f;
    // Past level 10, because the ladder button does not answer before that.
    f.ArmProfile("12");
    f.profile->SetInt("firstStart", 1);
    f.OpenMenu();
    f.Frames(1);
    const Vec3 start = f.Get("multiplayerSelect").Position();
    EXPECT_EQ(start, f.Get("b_1v1").Position()) << "the scene puts the highlight on 1 v 1";
    f.Tap("b_online");
    EXPECT_EQ(f.Get("Menu").Position().x, 100) << "the ladder screen";
    f.Tap(c.button);
    EXPECT_EQ(f.profile->GetString("MultiplayerMode"), c.mode);
    EXPECT_EQ(f.Get("multiplayerSelect").Position(), f.Get(c.button).Position());
    // The scene itself puts the highlight on 1 v 1, so for the other two kinds only the stored
    // mode can bring it back.
    f.OpenMenu();
    f.Frames(1);
    EXPECT_EQ(f.Get("multiplayerSelect").Position(), f.Get(c.button).Position()) << "restored on the next visit";
    EXPECT_EQ(f.Get("Menu").Position().x, 0) << "every visit starts at home";
  }
}

TEST(MenuLadder, TheLadderButtonIsLockedUntilTheStoryPassesLevelTen) {
  // The two sides of the limit: 10 is still locked, 11 is the first open level.
  for (const char* level : {"10", "11"}) {
    SCOPED_TRACE(level);
    MenuWorld f;
    f.ArmProfile(level);
    f.profile->SetInt("firstStart", 1);
    f.OpenMenu();
    f.Frames(1);
    const bool open = std::string(level) == "11";
    EXPECT_EQ(f.Get("b_online").Tag(), open ? "Button" : "Untagged");
    // The lock is an object of its own, present while the ladder is closed and gone once it is
    // open.
    EXPECT_EQ(static_cast<bool>(f.Find("onlineLock")), !open);
    f.Tap("b_online");
    EXPECT_EQ(f.Get("Menu").Position().x, open ? 100 : 0);
  }
}

TEST(MenuScreens, MainButtonsAndTabsShowTheirScreensAndPages) {
  MenuWorld f;
  f.OpenMenu();
  f.Frames(1);
  struct Main {
    const char* button;
    float x;
    const char* event;
  };
  // Each screen has its own x, and "b_story" comes last so that the return to 0 is a real move. A
  // null event means none is checked for that button.
  for (const Main& m : {Main{"b_shop", -100, "b_main_shop"}, Main{"b_items", 200, "b_main_items"},
                        Main{"b_info", 300, nullptr}, Main{"b_story", 0, "b_main_story"}}) {
    f.Tap(m.button);
    EXPECT_EQ(f.Get("Menu").Position().x, m.x) << m.button;
    if (m.event) {
      EXPECT_EQ(f.Count(m.event), 1) << m.event;
    }
  }
  EXPECT_EQ(f.Get("redMarkerItems").LocalPosition(), (Vec3{2.71f, 999, 0})) << "opening the items hides the marker";
  EXPECT_EQ(f.profile->GetInt("HaveNewWeap"), 0);

  f.Tap("b_spinMenu");
  EXPECT_EQ(f.Get("Menu").Position().x, 400);
  f.Tap("b_story");
  f.Tap("b_achievements");
  EXPECT_EQ(f.Get("Menu").Position().x, 500);
  EXPECT_EQ(f.Get("redMarkerAchi").LocalPosition(), (Vec3{-9999, 9999, 0}));
  EXPECT_EQ(f.Count("b_menu_spinMenu"), 1);
  EXPECT_EQ(f.Count("b_menu_achievements"), 1);

  f.Tap("b_items");
  struct Tab {
    const char* button;
    const char* container;
    const char* highlight;
    float y;
  };
  // "b_weapons" is put last for its y of 0: after the page at 300, standing at 0 proves that the
  // tap moved the container.
  for (const Tab& t :
       {Tab{"b_character", "ItemMenus", "itemButtonSelect", 100}, Tab{"b_skin", "ItemMenus", "itemButtonSelect", 300},
        Tab{"b_weapons", "ItemMenus", "itemButtonSelect", 0}}) {
    f.Tap(t.button);
    EXPECT_EQ(f.Get(t.container).LocalPosition(), (Vec3{0, t.y, 0})) << t.button;
    EXPECT_EQ(f.Get(t.highlight).Position(), f.Get(t.button).Position());
    EXPECT_FALSE(f.Get(t.button).GetComponent<ButtonClickEffect>()) << "tabs do not pop";
  }
  f.Tap("b_shop");
  for (const Tab& t :
       {Tab{"b_chests", "ShopMenu", "shopButtonSelect", 100}, Tab{"b_other", "ShopMenu", "shopButtonSelect", 300}}) {
    f.Tap(t.button);
    EXPECT_EQ(f.Get(t.container).LocalPosition(), (Vec3{0, t.y, 0})) << t.button;
    EXPECT_EQ(f.Get(t.highlight).Position(), f.Get(t.button).Position());
  }
  EXPECT_TRUE(f.Get("b_shop").GetComponent<ButtonClickEffect>()) << "other controls pop";
}

// A story level that is no number stops the steps that read it, named in the log: the story
// entry chooses no scene (so "b_play" stays in the menu), and every other screen still opens.
TEST(MenuScreens, AStoryLevelThatIsNoNumberStopsOnlyTheStorysOwnSteps) {
  MenuWorld f;
  f.ArmProfile("twenty");
  f.profile->SetInt("firstStart", 1);
  ClearRecentLog();
  f.OpenMenu();
  f.Frames(1);
  EXPECT_EQ(f.Label("t_numChapter"), "twenty");
  EXPECT_EQ(f.menu().sceneNameLoad, "");
  // The ladder is among them: a level that can't be read does not lock it, while a readable 10
  // does.
  for (auto [button, x] :
       {std::pair{"b_shop", -100.0f}, {"b_items", 200.0f}, {"b_online", 100.0f}, {"b_story", 0.0f}}) {
    f.Tap(button);
    EXPECT_EQ(f.Get("Menu").Position().x, x) << button;
    EXPECT_EQ(f.Get("bg_buttonMain").Position(), f.Get(button).Position()) << button;
  }
  // One step left from the story reaches training, which sets a scene. The step back must then
  // clear it, or "b_play" would start the training room from the story entry.
  f.Tap("b_arrowLeft");
  EXPECT_EQ(f.menu().sceneNameLoad, "TrainingRoom");
  f.Tap("b_arrowRight");
  EXPECT_EQ(f.menu().sceneNameLoad, "") << "the story entry leaves no other entry's scene";
  f.Tap("b_play");
  f.Frames(1);
  EXPECT_EQ(f.world->ActiveSceneName(), "MainMenu");
  std::string log;
  for (const std::string& l : RecentLog()) log += l + "\n";
  EXPECT_NE(log.find("StoryLevel"), std::string::npos) << log;
}

TEST(MenuControls, TheSpinCostsTwelveGemsOrLeadsToTheShopsResources) {
  for (int gems : {12, 11}) {
    SCOPED_TRACE(gems);
    MenuWorld f;
    f.OpenMenu();
    f.Frames(1);
    // Set after the menu has opened, because the first start writes 15 gems of its own.
    f.profile->SetInt("gem", gems);
    f.Tap("b_spinMenu");
    f.Tap("b_spin");
    if (gems == 12) {
      EXPECT_EQ(f.profile->GetInt("gem"), 0);
      EXPECT_EQ(f.Label("t_gem"), "0");
      EXPECT_EQ(f.Count("b_spin_Buy"), 1);
      // A paid spin stays on the wheel's screen.
      EXPECT_EQ(f.Get("Menu").Position().x, 400);
    } else {
      EXPECT_EQ(f.profile->GetInt("gem"), 11);
      EXPECT_EQ(f.Count("b_spin_Buy"), 0);
      EXPECT_EQ(f.Get("Menu").Position().x, -100) << "the shop";
      // Too few gems lead two levels deep: the main screen becomes the shop and the shop's
      // container moves to its resources page, with both highlights following.
      EXPECT_EQ(f.Get("ShopMenu").LocalPosition(), (Vec3{0, 200, 0})) << "its resources page";
      EXPECT_EQ(f.Get("shopButtonSelect").Position(), f.Get("b_resources").Position());
      EXPECT_EQ(f.Get("bg_buttonMain").Position(), f.Get("b_shop").Position());
    }
  }
}

TEST(MenuControls, TheSoundToggleAndTheVisitReward) {
  MenuWorld f;
  f.OpenMenu();
  f.Frames(1);
  f.Tap("b_sound");
  EXPECT_EQ(MasterVolume(*f.world), 0);
  EXPECT_EQ(f.Get<SpriteRenderer>("b_sound").color.a, 0.6f);
  f.Tap("b_sound");
  EXPECT_EQ(MasterVolume(*f.world), 1);
  EXPECT_EQ(f.Get<SpriteRenderer>("b_sound").color.a, 1);

  // Taken before the tap, so the checks below measure what the visit alone pays.
  const int gold = f.profile->GetInt("gold");
  f.Tap("b_insta");
  // The visit is recorded on the tap, before anything is paid.
  EXPECT_EQ(f.profile->GetInt("instag"), 1);
  // The grant comes on the first frame after 2 seconds of frame time, once.
  f.Frames(119, 1.0f / 60);
  // 119 frames make 119 / 60 = 1.98 s, just short of the 2 seconds; the two frames that follow
  // bring it to 2.02 s.
  EXPECT_EQ(f.profile->GetInt("gold"), gold);
  f.Frames(2, 1.0f / 60);
  EXPECT_EQ(f.profile->GetInt("gold"), gold + 3000);
  EXPECT_EQ(f.profile->GetInt("gem"), 15 + 40);
  // Five more seconds' worth of frames at that rate show that the grant does not repeat.
  f.Frames(300);
  EXPECT_EQ(f.profile->GetInt("gold"), gold + 3000);
  f.OpenMenu();
  f.Frames(1);
  EXPECT_FALSE(f.Find("b_insta")) << "gone on every later visit";
}

TEST(MenuControls, TheDailyRewardsVideoGoesToTheDispatcher) {
  MenuWorld f;
  f.OpenMenu();
  f.Frames(2);
  // The fixture has today's daily reward marked as taken, so the button is supplied here as a bare
  // object. Loading it leaves the menu and the ads object in place, as the next lines still reach
  // both.
  f.Load(R"({"objects": [{"name": "b_receive2dailyRew"}]})");
  f.menu().HitButton(f.Find("b_receive2dailyRew"));
  // The press only notes which reward the video is for; the event for the video is checked a frame
  // later.
  EXPECT_EQ(f.Get<ads_go>("ADS").paramReward, "DailyReward");
  f.Frames(1);
  EXPECT_EQ(f.Count("video_ads_available"), 1);
}

}  // namespace
}  // namespace tf::test

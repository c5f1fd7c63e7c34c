// The simpler menu controller MainMenu, driven as overlay controls drive it: panels per main
// button, the character tabs and the story/endless/training chooser.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "menus/MainMenu.h"
#include "platform/controls/Ui.h"

namespace tf::test {
namespace {

// Loads a small hand-written scene with the controller, its panels and the buttons it looks up,
// then calls the controller directly with a control's name, the way a press would reach it. What
// comes back is read from the scene: which panels are active, the image colours, the button
// positions and the scene name to be loaded. Each test starts from a fresh load, while calls
// within one test build on each other, so a later call also shows that the earlier choice was
// undone.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "MainMenu", "sceneName": "3",
    "GameModes": ["panelShop", "panelStory", "panelOnline", "panelItems"]}]},
  {"name": "panelShop"}, {"name": "panelStory"}, {"name": "panelOnline"}, {"name": "panelItems"},
  {"name": "t_mode"}, {"name": "ScrollViewWeapon"},
  {"name": "b_shop", "components": [{"type": "Image"}]}, {"name": "b_story", "components": [{"type": "Image"}]},
  {"name": "b_online", "components": [{"type": "Image"}]}, {"name": "b_items", "components": [{"type": "Image"}]},
  {"name": "b_weapon", "components": [{"type": "Image"}]}, {"name": "b_character", "components": [{"type": "Image"}]},
  {"name": "b_craft", "components": [{"type": "Image"}]},
  {"name": "bb_training", "components": [{"type": "Image"}]}, {"name": "bb_training2", "components": [{"type": "Image"}]},
  {"name": "bb_story", "components": [{"type": "Image"}]}, {"name": "bb_story2", "components": [{"type": "Image"}]},
  {"name": "bb_endless", "components": [{"type": "Image"}]}, {"name": "bb_endless2", "components": [{"type": "Image"}]}
]})";

class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() {
    f.Load(kScene);
    // The order matches GameModes in the scene, so the flags of Shown read shop, story, online,
    // items. The pointers are kept so that a panel can be asked about while it is hidden.
    panels = {&f.Get("panelShop"), &f.Get("panelStory"), &f.Get("panelOnline"), &f.Get("panelItems")};
    f.Frames(1);
  }
  std::vector<bool> Shown() {
    std::vector<bool> out;
    for (GameObject* p : panels) out.push_back(p->ActiveSelf());
    return out;
  }
  MainMenu& menu() { return f.Get<MainMenu>("Main"); }
  Color ColourOf(const char* name) { return f.Get<Image>(name).color; }
  Fixture f;
  std::vector<GameObject*> panels;
};

TEST_F(MainMenuTest, OnePanelShowsPerMainButton) {
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false})) << "the story panel at first";
  EXPECT_TRUE(menu().t_mode && menu().ScrollViewWeapon);
  // Story is pressed before items so that its colour below is that of a button chosen and then
  // left: white marks the chosen one, orange the rest.
  menu().ModeType("b_story");
  menu().ModeType("b_items");
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(ColourOf("b_items"), (Color{1, 1, 1, 1}));
  EXPECT_EQ(ColourOf("b_story"), (Color{1, 0.7f, 0, 1}));
  menu().ModeType("b_shop");
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));
  menu().ModeType("b_online");
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false}));
}

TEST_F(MainMenuTest, TheCharacterTabsShowTheWeaponListOnlyOnTheWeaponTab) {
  menu().CharacterMode("b_character");
  // A hidden object is not found by name, which is why the check after the weapon tab goes through
  // the controller's own reference.
  EXPECT_FALSE(f.Find("ScrollViewWeapon"));
  EXPECT_EQ(ColourOf("b_character"), (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(ColourOf("b_weapon"), (Color{0, 0.5f, 0.55f, 1}));
  menu().CharacterMode("b_weapon");
  EXPECT_TRUE(menu().ScrollViewWeapon->ActiveSelf());
}

TEST_F(MainMenuTest, TheChosenModeButtonIsLoweredAndTrainingChoosesTheTrainingRoom) {
  menu().SingleType("bb_endless");
  // Only the height tells the chosen button: y is 140 for it and 250 for the others, while each
  // keeps its own x. The colour sits on the twin image whose name ends in 2.
  EXPECT_EQ(f.Get("bb_endless").LocalPosition(), (Vec3{244, 140, 0}));
  EXPECT_EQ(f.Get("bb_story").LocalPosition(), (Vec3{107, 250, 0}));
  EXPECT_EQ(ColourOf("bb_endless2"), (Color{1, 0, 0.3f, 1}));
  EXPECT_EQ(ColourOf("bb_story2"), (Color{0.6f, 0, 0.8f, 1}));
  EXPECT_EQ(menu().sceneName, "3") << "only training changes the scene";
  menu().SingleType("bb_training");
  EXPECT_EQ(menu().sceneName, "TrainingRoom");
  EXPECT_EQ(f.Get("bb_training").LocalPosition(), (Vec3{-31, 140, 0}));
  // Choosing training raises endless again, from 140 back to 250.
  EXPECT_EQ(f.Get("bb_endless").LocalPosition(), (Vec3{244, 250, 0}));
}

}  // namespace
}  // namespace tf::test

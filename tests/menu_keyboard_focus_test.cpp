// The menus worked from the keyboard or a gamepad: Tab walks the controls in the order they
// stand on the screen and Enter presses the focused one as a tap would; a panel that takes
// every press keeps the focus on its own controls.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MenuFixture.h"
#include "menus/Menu.h"
#include "platform/overlays/KeyFocus.h"

namespace tf::test {
namespace {

class KeyboardMenu : public ::testing::Test {
 protected:
  // One frame with these keys down (a field of Input::Navigation set), as the window runs it:
  // the focus is applied after the frame's input and before the frame.
  void Key(bool Input::Navigation::*key) {
    Input& in = f.world->mutableInput();
    in.navigation.*key = true;
    focus.Apply(*f.world);
    f.Frames(1);
  }
  std::string Focused() const { return focus.Focused() ? focus.Focused()->Name() : std::string(); }
  // The controls Tab visits from where the focus is, once round.
  std::vector<std::string> TabRound(int most = 80) {
    std::vector<std::string> seen;
    for (int i = 0; i < most; ++i) {
      Key(&Input::Navigation::next);
      if (!seen.empty() && Focused() == seen.front()) break;
      seen.push_back(Focused());
    }
    return seen;
  }
  MenuWorld f;
  KeyFocus focus;
};

TEST_F(KeyboardMenu, TabReachesTheShopButtonAndEnterPressesIt) {
  f.OpenMenu();
  f.Frames(2);
  ASSERT_FALSE(focus.FocusRect()) << "no focus is shown before a key is pressed";
  std::vector<std::string> round = TabRound();
  ASSERT_TRUE(std::find(round.begin(), round.end(), "b_shop") != round.end())
      << "Tab visits the shop button; it visited " << ::testing::PrintToString(round);
  while (Focused() != "b_shop") Key(&Input::Navigation::next);
  ASSERT_TRUE(focus.FocusRect()) << "the focused control is shown";
  EXPECT_FLOAT_EQ(f.Get("Menu").Position().x, Menu::kStoryScreen);
  Key(&Input::Navigation::activate);
  f.Frames(1);
  EXPECT_FLOAT_EQ(f.Get("Menu").Position().x, Menu::kShopScreen) << "Enter pressed the shop button";
  // A pointer press puts the focus away.
  f.world->mutableInput().pressBegan = true;
  focus.Apply(*f.world);
  EXPECT_FALSE(focus.FocusRect());
}

TEST_F(KeyboardMenu, TheFocusOrderFollowsTheScreenRowsFromTheTopEachFromTheLeft) {
  f.OpenMenu();
  f.Frames(2);
  std::vector<Focusable> controls = FocusableControls(*f.world);
  ASSERT_GT(controls.size(), 5u);
  for (size_t i = 1; i < controls.size(); ++i) {
    const ViewRect& a = controls[i - 1].rect;
    const ViewRect& b = controls[i].rect;
    const bool sameRow = std::abs(a.Center().y - b.Center().y) <= a.h / 2;
    EXPECT_TRUE(sameRow ? a.Center().x <= b.Center().x : a.Center().y < b.Center().y)
        << controls[i - 1].object->Name() << " before " << controls[i].object->Name();
  }
  // The arrows go to the nearest control that way: right of the level card's left arrow lies
  // its right arrow (not the name field above, nearer but off to the side), and back.
  while (Focused() != "b_arrowLeft") Key(&Input::Navigation::next);
  const float from = focus.FocusRect()->Center().x;
  Key(&Input::Navigation::right);
  EXPECT_EQ(Focused(), "b_arrowRight");
  EXPECT_GT(focus.FocusRect()->Center().x, from);
  Key(&Input::Navigation::left);
  EXPECT_EQ(Focused(), "b_arrowLeft");
}

TEST_F(KeyboardMenu, APanelThatTakesEveryPressKeepsTheFocusOnItsOwnControls) {
  f.dayTaken = false;  // today's daily reward window comes up over the menu
  f.ArmProfile("3");
  f.profile->SetInt("firstStart", 1);
  f.OpenMenu();
  f.Frames(2);
  ASSERT_TRUE(f.Find("DailyReward")) << "the daily reward window is up";
  std::vector<std::string> round = TabRound();
  ASSERT_FALSE(round.empty());
  for (const std::string& name : round) {
    ObjectRef o = f.Find(name);
    bool onPanel = false;
    for (GameObject* p = o.Get(); p; p = p->ParentPtr()) onPanel |= p->Name().starts_with("DailyReward");
    EXPECT_TRUE(onPanel) << name << " lies under the panel, out of reach of a press";
  }
  // The arrows do not leave it either.
  for (auto key :
       {&Input::Navigation::up, &Input::Navigation::left, &Input::Navigation::down, &Input::Navigation::right}) {
    Key(key);
    EXPECT_TRUE(std::find(round.begin(), round.end(), Focused()) != round.end()) << Focused();
  }
}

}  // namespace
}  // namespace tf::test

// What to play: the main buttons, the story chooser and the multiplayer kind, operations of
// the menu (Menu.h).
#include "menus/Menu.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {
// Story levels up to 17 are played in order; after that a random later story scene.
constexpr int kLastOrderedStoryLevel = 17;
constexpr int kLateStoryFirst = 18, kLateStoryEnd = 23;  // "18" to "22"
constexpr int kArenasPerMode = 5;                        // "1Survival" to "5Survival"
constexpr Vec3 kItemsMarkerHidden{2.71f, 999, 0};
// Where the chooser's strip stands to show each entry: story, survival, training.
constexpr Vec3 kStoryViewPlaces[] = {{0, 0, 0}, {0, -200, 0}, {0, -100, 0}};
constexpr int kChooserEntries = 3;
}  // namespace

std::string StorySceneFor(World& w) {
  const ProfileStore& p = w.profile();
  if (keys::StoryLevelNumber(p) <= kLastOrderedStoryLevel) return keys::StoryLevel.Get(p);
  return std::to_string(w.rand(kLateStoryFirst, kLateStoryEnd));
}

void Menu::GameType(ObjectRef btn) {
  World& w = GetWorld();
  bg_buttonMain->SetPosition(btn->Position());
  const std::string& name = btn->Name();
  auto report = [&](const char* event) {
    w.analytics().Report(event);
    w.analytics().SendBuffered();
  };
  // "FREE GEMS" opens the page that gives them: the shop's resources page leads with them.
  if (name == "b_shopRew") GoToShopResources();
  if (name == "b_shop") {
    ShowScreen(kShopScreen);
    report("b_main_shop");
  }
  if (name == "b_story") {
    ShowScreen(kStoryScreen);
    report("b_main_story");
  }
  if (name == "b_online") {
    ShowScreen(kMultiplayerScreen);
    report("b_main_online");
  }
  if (name == "b_items") {
    ShowScreen(kItemsScreen);
    report("b_main_items");
    w.Require(objects::redMarkerItems)->SetLocalPosition(kItemsMarkerHidden);
    keys::HaveNewWeap.Set(w.profile(), 0);
  }
}

void Menu::StoryModeType(int num) {
  World& w = GetWorld();
  storeModeNum += num;
  if (storeModeNum >= kChooserEntries) storeModeNum = 0;
  if (storeModeNum < 0) storeModeNum = kChooserEntries - 1;
  w.Require(objects::storyView)->SetLocalPosition(kStoryViewPlaces[storeModeNum]);
  // Cleared first: a story level that is no number leaves no other entry's scene to play.
  if (storeModeNum == 0) {
    sceneNameLoad.clear();
    sceneNameLoad = StorySceneFor(w);
  }
  if (storeModeNum == 1) sceneNameLoad = std::to_string(w.rand(1, kArenasPerMode + 1)) + "Survival";
  if (storeModeNum == 2) sceneNameLoad = "TrainingRoom";
}

void Menu::MultiplayerSelectMode(ObjectRef btn) {
  World& w = GetWorld();
  w.Require(objects::multiplayerSelect)->SetPosition(btn->Position());
  const std::string& name = btn->Name();
  ProfileStore& p = w.profile();
  if (name == "b_1v1") keys::MultiplayerMode.Set(p, "multiplayer1v1");
  if (name == "b_5players") keys::MultiplayerMode.Set(p, "multiplayer5");
  if (name == "b_5noweapon") keys::MultiplayerMode.Set(p, "multiplayer5nw");
}

}  // namespace tf

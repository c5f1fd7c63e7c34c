// The main menu's controller on "Menu": the first start of a new profile, the menu's labels,
// every tap on a menu control (dispatched by the control's name), the screens and tab pages,
// the name and code fields, the store-page buttons, and the menu's item cache with the item
// and currency operations other screens call on "Menu". Mode choice: ModeSelection.cpp.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Registry.h"
#include "profile/ObjectNames.h"

namespace tf {

// A message a press of a menu control sends: to the control itself, its parent, the scene
// object named `object` or the menu's upgrade panel.
struct MenuSend {
  enum class To { Self, Parent, Named, UpgradePanel };
  To to;
  std::string_view object;
  std::string_view message;
  MessageParam argument = MessageParam::None;
};

class Menu : public Component {
 public:
  std::string sceneNameLoad;  // the scene "b_play" loads
  std::string items;          // cached "items"
  std::string itemOne;        // the record built by the last add or create
  int lastItem = 0;           // cached "lastItem"
  std::string selectedItem;   // item number of the selected inventory cell, "" for none
  std::string weapon;         // cached "weapon"
  ObjectRef itemTemplate;     // inventory cell
  ObjectRef upgradeWeaponPanel;
  ObjectRef pickItem;  // the inventory's selection frame
  ObjectRef bg_buttonMain;
  ObjectRef weapSelect;
  int storeModeNum = 0;
  float instaRew = 0;
  std::string RateUsPackageName;  // kept by the scene data; no store page is opened
  static constexpr std::string_view kNeeds[] = {objects::weapSelect,
                                                objects::tutorial_Hand,
                                                objects::b_insta,
                                                objects::t_numChapter,
                                                objects::InputField,
                                                objects::multiplayerSelect,
                                                objects::b_5players,
                                                objects::b_5noweapon,
                                                objects::itemsCharacteristics,
                                                objects::t_rankPlace,
                                                objects::t_wins,
                                                objects::t_lose,
                                                objects::t_survDeath,
                                                objects::pickItem,
                                                objects::bg_buttonMain,
                                                objects::b_equip,
                                                objects::redMarkerItems,
                                                objects::Notifications,
                                                objects::InputField2,
                                                objects::Ruletka400,
                                                objects::redMarkerAchi,
                                                objects::RateItPanel,
                                                objects::weapon0,
                                                objects::Character100,
                                                objects::s_skillUpgrade,
                                                objects::ADS,
                                                objects::Menu,
                                                objects::ShopMenu,
                                                objects::shopButtonSelect,
                                                objects::b_resources,
                                                objects::b_shop,
                                                objects::t_gold,
                                                objects::t_gem,
                                                objects::itemsView,
                                                objects::WeaponCollector,
                                                objects::storyView};
  TF_COMPONENT(Menu, sceneNameLoad, items, itemOne, lastItem, selectedItem, weapon, itemTemplate, upgradeWeaponPanel,
               pickItem, bg_buttonMain, weapSelect, storeModeNum, instaRew, RateUsPackageName)
  static void Messages(auto& type) {
    type.Message("AddWeaponItem", &Menu::AddWeaponItem)
        .Message("CreateWeaponItem", &Menu::CreateWeaponItem)
        .Message("DeleteWeaponItem", &Menu::DeleteWeaponItem)
        .Message("UpdateItemsView", &Menu::UpdateItemsView)
        .Message("ShowGoldGem", &Menu::ShowGoldGem)
        .Message("HitButton", &Menu::HitButton)
        .Message("ItemMenu", &Menu::ItemMenu)
        .Message("ShopMenu", &Menu::ShopMenu)
        .Message("GameType", &Menu::GameType)
        .Message("StoryModeType", &Menu::StoryModeType)
        .Message("MultiplayerSelectMode", &Menu::MultiplayerSelectMode);
  }

  // A new item of template `numItem` with every other field "0"; equips it when nothing is.
  void AddWeaponItem(int numItem);
  // A new item whose record is the whole nine-field `hash`; never equips.
  void CreateWeaponItem(const std::string& hash);
  // Takes item number `str` out of the inventory; its record stays in the profile.
  void DeleteWeaponItem(const std::string& str);
  // Adds the amounts (negative to spend) and shows the totals on "t_gold" and "t_gem".
  void SetGoldGem(int gold, int gem);
  // Shows the stored totals on "t_gold" and "t_gem" (after a grant made elsewhere).
  void ShowGoldGem();
  // Rebuilds the inventory grid.
  void UpdateItemsView();

  void Awake() override;
  void Start() override;
  void Update() override;

  // The action of the pressed control `hit`, chosen by its name from `Controls()`.
  void HitButton(ObjectRef hit);
  // What the presses of the scene's controls send, checked when the scene loads.
  std::vector<DataMessage> SentMessages(const std::vector<ObjectRef>& roots) const;
  // Tab pages: the page of the pressed tab button `btn` shows, its highlight moves onto it.
  void ItemMenu(ObjectRef btn);
  void ShopMenu(ObjectRef btn);
  // Mode selection: a main button, the story chooser (+1 / -1) and the multiplayer kind.
  void GameType(ObjectRef btn);
  void StoryModeType(int num);
  void MultiplayerSelectMode(ObjectRef btn);
  // A tap on an inventory cell (tag "Item"): the item is selected.
  void SelectCell(GameObject& cell);

  // The menu screens: "Menu" stands at (x, 0, 0) to show one.
  static constexpr float kShopScreen = -100, kStoryScreen = 0, kMultiplayerScreen = 100, kItemsScreen = 200,
                         kInfoScreen = 300, kWheelScreen = 400, kAchievementsScreen = 500;

 private:
  // A control the menu answers: its name, its action and what the action sends.
  struct Control {
    std::string_view name;
    void (*press)(Menu&, ObjectRef hit);
    std::vector<MenuSend> sends = {};
    bool clickEffect = true;  // a tab button shows its page without the click effect
  };
  static std::span<const Control> Controls();

  void RefreshCache();
  void ShowScreen(float x);
  void GoToShopResources();
  void MenuCodes(const std::string& code);
  void PlayClick();
  void Report(std::string name);
};

// The story scene "b_play" starts for the story entry: the stored level up to 17, after
// that one of the later story scenes (18 to 22).
std::string StorySceneFor(World& world);

}  // namespace tf

#include "menus/Menu.h"

#include "economy/characterUpgrade.h"
#include "platform/base/Errors.h"
#include "platform/controls/Tap.h"
#include "platform/controls/Ui.h"
#include "platform/draw/Render.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "platform/services/AppServices.h"
#include "platform/store/ProfileStore.h"
#include "profile/Currency.h"
#include "profile/FirstStart.h"
#include "profile/Keys.h"
#include "profile/WeaponItems.h"
#include "ui/ButtonClickEffect.h"
#include "ui/TextLabel.h"

namespace tf {

namespace {
// Where the new-items marker shows on the menu.
constexpr Vec3 kNewItemsMarkerPosition{2.71f, 2.16f, 0};
constexpr Vec3 kMarkerHidden{-9999, 9999, 0};
constexpr float kSelectionFrameLift = 9999;
constexpr Vec3 kEquipButtonParked{-10000, -3, 0};
constexpr Vec3 kEquipButtonShown{5.93f, -0.85f, 0};  // local, beside the item details
constexpr Vec3 kEquipButtonAway{-10000, 0, 0};
constexpr Vec3 kShopResourcesPage{0, 200, 0};
constexpr int kSpinPrice = 12;          // gems
constexpr float kVisitRewardAfter = 3;  // the visit reward comes when its timer passes 3
constexpr float kVisitRewardDone = -9999;
constexpr int kVisitGold = 3000, kVisitGems = 40;
constexpr int kRatedPrompt = 100;
constexpr const char* kStorePagePrefix = "https://apps.tetherfight.example/details?id=";
constexpr Color kSoundOn{1, 1, 1, 1}, kSoundOff{1, 1, 1, 0.6f};
constexpr int kAddedItemLow = 10, kAddedItemEnd = 25;  // "b_additem" adds template 10 to 24
constexpr int kBonusItemTemplate = 17;

// The tab buttons and the page each shows (the container's local y).
struct TabPage {
  const char* button;
  float y;
};
constexpr TabPage kItemPages[] = {{"b_weapons", 0}, {"b_character", 100}, {"b_craft", 200}, {"b_skin", 300}};
constexpr TabPage kShopPages[] = {{"b_offerDay", 0}, {"b_chests", 100}, {"b_resources", 200}, {"b_other", 300}};

bool IsTabButton(std::string_view name) {
  for (auto& t : kItemPages)
    if (name == t.button) return true;
  for (auto& t : kShopPages)
    if (name == t.button) return true;
  return false;
}

void ShowTabPage(World& w, GameObject& btn, std::string_view container, std::string_view highlight,
                 std::span<const TabPage> pages) {
  w.Require(highlight)->SetPosition(btn.Position());
  for (auto& page : pages)
    if (btn.Name() == page.button) w.Require(container)->SetLocalPosition({0, page.y, 0});
}

// The materials every generous code fills, in their order.
constexpr const keys::IntKey* kMaterials[] = {&keys::wood,   &keys::iron, &keys::rock,
                                              &keys::powder, &keys::lava, &keys::diamond};
}  // namespace

// --- creation, first frame, every frame ---

void Menu::Awake() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  weapSelect = w.Require(objects::weapSelect);
  if (!MenuFirstStartDue(p)) {
    w.Destroy(w.Require(objects::tutorial_Hand));
    return;
  }
  WriteMenuFirstStart(p, w.random(), [&] { AddWeaponItem(kFirstWeaponTemplate); });
  if (ObjectRef week = w.Find(objects::WeekReward)) w.Destroy(week);
  Report("f_first_start");
  w.Require(objects::tutorial_Hand)->SetPosition({0, 0, 0});
}

void Menu::Start() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  if (keys::MultiplayerMode.Get(p).empty()) keys::MultiplayerMode.Set(p, "multiplayer1v1");
  if (keys::instag.Get(p) == 1) w.Destroy(w.Require(objects::b_insta));
  SetGoldGem(0, 0);
  // A story level that is no number stops only this step: the other screens' set-up goes on.
  w.Guard(*this, "the story scene", [&] { sceneNameLoad = StorySceneFor(w); });
  SetLabelText(*w.Require(objects::t_numChapter), keys::StoryLevel.Get(p));
  World::RequireOn<InputField>(*w.Require(objects::InputField)).text = keys::Name.Get(p);
  const std::string& mode = keys::MultiplayerMode.Get(p);
  if (mode == "multiplayer5")
    w.Require(objects::multiplayerSelect)->SetPosition(w.Require(objects::b_5players)->Position());
  if (mode == "multiplayer5nw")
    w.Require(objects::multiplayerSelect)->SetPosition(w.Require(objects::b_5noweapon)->Position());
  if (keys::rank.Get(p) < 0) keys::rank.Set(p, 0);
  w.SendMessage(w.Require(objects::itemsCharacteristics), "SetSelected", std::string());
  SetLabelText(*w.Require(objects::t_rankPlace), std::to_string(keys::rank.Get(p)));
  SetLabelText(*w.Require(objects::t_wins), std::to_string(keys::wins.Get(p)));
  SetLabelText(*w.Require(objects::t_lose), std::to_string(keys::lose.Get(p)));
  SetLabelText(*w.Require(objects::t_survDeath), std::to_string(keys::SurvDeath.Get(p)));
  pickItem = w.Require(objects::pickItem);
  bg_buttonMain = w.Require(objects::bg_buttonMain);
  ObjectRef equip = w.Require(objects::b_equip);
  equip->SetPosition(equip->Position() + kEquipButtonAway);
  items = keys::items.Get(p);
  lastItem = keys::lastItem.Get(p);
  weapon = keys::weapon.Get(p);
  UpdateItemsView();
  if (keys::HaveNewWeap.Get(p) == 1) w.Require(objects::redMarkerItems)->SetLocalPosition(kNewItemsMarkerPosition);
  ObjectRef notes = w.Require(objects::Notifications);
  w.SendMessage(notes, "Notify");
  w.SendMessage(notes, "Notify4");
}

void Menu::Update() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  if (instaRew > 0) {
    instaRew += w.time().deltaTime;
    if (instaRew > kVisitRewardAfter) {
      SetGoldGem(kVisitGold, kVisitGems);
      instaRew = kVisitRewardDone;
    }
  }
  const std::string& typedName = World::RequireOn<InputField>(*w.Require(objects::InputField)).text;
  if (typedName != keys::Name.Get(p) && !typedName.empty()) keys::Name.Set(p, typedName);
  InputField& codeField = World::RequireOn<InputField>(*w.Require(objects::InputField2));
  MenuCodes(codeField.text);

  if (Collider2D* hit = PressedCollider(w)) {
    GameObject& control = hit->Object();
    if (control.Tag() == "Button") {
      // A control whose action stops still clicks.
      w.Guard(*this, "tap on " + control.Name(), [&] { HitButton(control.Ref()); });
      PlayClick();
    } else if (control.Tag() == "Item") {
      SelectCell(control);
    }
  }
  // Cells are children of "itemsView"; other pages name their tiles with numbers too (skins).
  if (weapSelect && !weapon.empty())
    if (ObjectRef view = w.Find(objects::itemsView))
      for (ObjectRef cell : view->Children())
        if (cell && cell->Name() == weapon) weapSelect->SetPosition(cell->Position());
}

void Menu::MenuCodes(const std::string& code) {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  InputField& field = World::RequireOn<InputField>(*w.Require(objects::InputField2));
  if (code == "advance31") {
    keys::StoryLevel.Set(p, "20");
    keys::winCoef.Set(p, 10);
    field.text = "CORRECT! RESTART GAME!";
  }
  if (code == "quokkabonus42") {
    if (keys::quokkabonus42.Get(p) == 0) {
      AddWeaponItem(kBonusItemTemplate);  // the code is used up only once its weapon is written
      keys::quokkabonus42.Set(p, 1);
    }
    field.text = "CORRECT!";
  }
  if (code == "favorq314") {
    if (keys::favorq314.Get(p) == 0) {
      keys::favorq314.Set(p, 1);
      SetGoldGem(70000, 350);
      for (const keys::IntKey* m : kMaterials) m->Add(p, 500);
    }
    field.text = "CORRECT!";
  }
  if (code == "31946028") {
    for (const keys::IntKey* rune : {&keys::fireRune, &keys::starRune, &keys::lightningRune, &keys::sunRune,
                                     &keys::waterRune, &keys::scrollUpgrade})
      rune->Set(p, 800);
    keys::gold.Set(p, 5000000);
    keys::gem.Set(p, 20000);
    for (const keys::IntKey* m : kMaterials) m->Set(p, 50000);
    field.text = "CORRECT!";
  }
  if (code == "clipcapture") w.LoadScene("videoRecord");
}

// --- the controls ---

void Menu::HitButton(ObjectRef hitRef) {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  GameObject& hit = *hitRef;
  const std::string name = hit.Name();
  if (name == "b_arrowRight") StoryModeType(1);
  if (name == "b_arrowLeft") StoryModeType(-1);
  if (name == "b_spin") {
    if (keys::gem.Get(p) < kSpinPrice) {
      GoToShopResources();
    } else {
      ObjectRef wheel = w.Require(objects::Ruletka400);
      SetGoldGem(0, -kSpinPrice);
      w.SendMessage(wheel, "DoSpin");  // draws and grants the prize in this frame
      Report("b_spin_Buy");
    }
  }
  if (name == "b_spinMenu") {
    ShowScreen(kWheelScreen);
    Report("b_menu_spinMenu");
  }
  if (name == "b_achievements") {
    w.Require(objects::redMarkerAchi)->SetLocalPosition(kMarkerHidden);
    ShowScreen(kAchievementsScreen);
    Report("b_menu_achievements");
  }
  if (name == "b_achi") w.SendMessage(hitRef, "GetAchiv");
  if (name == "b_freeSpin") {
    ObjectRef wheel = w.Require(objects::Ruletka400);
    keys::spine.Set(p, w.clock().Now().AddHours(1).Format14());
    w.SendMessage(wheel, "DoSpin");
    Report("b_freeSpin");
  }
  if (name == "b_info") ShowScreen(kInfoScreen);
  if (name == "b_sound") {
    SetMasterVolume(w, 1 - MasterVolume(w));
    if (auto* sprite = hit.GetComponent<SpriteRenderer>()) sprite->color = MasterVolume(w) == 1 ? kSoundOn : kSoundOff;
  }
  if (name == "b_shop" || name == "b_story" || name == "b_online" || name == "b_items" || name == "b_shopRew")
    GameType(hitRef);
  if (name == "b_play") w.LoadScene(sceneNameLoad);
  if (name == "b_rateIt") {
    keys::RateIts.Set(p, kRatedPrompt);
    w.analytics().Report("rate_us", {{"rate_result", 5}});
    w.analytics().SendBuffered();
    OpenStorePage();
    w.Destroy(w.Require(objects::RateItPanel));
  }
  if (name == "b_notNow") {
    w.analytics().Report("rate_us", {{"rate_result", 1}});
    w.analytics().SendBuffered();
    w.Destroy(w.Require(objects::RateItPanel));
  }
  if (name == "b_insta") {
    w.Destroy(w.Require(objects::b_insta));
    keys::instag.Set(p, 1);
    OpenStorePage();
    instaRew = 1;
  }
  if (name == "b_playMultiplayer") w.LoadScene(std::to_string(w.rand(1, 6)) + keys::MultiplayerMode.Get(p));
  if (name == "b_additem") AddWeaponItem(w.rand(kAddedItemLow, kAddedItemEnd));
  if (name == "b_delete" && !selectedItem.empty()) {
    // The equipped item stays, whatever the details showed: they grey the control again.
    if (selectedItem == keys::weapon.Get(p)) {
      w.SendMessage(w.Require(objects::itemsCharacteristics), "SetSelected", selectedItem);
    } else {
      DeleteWeaponItem(selectedItem);
      UpdateItemsView();
    }
  }
  if (name == "b_buyMoney") GoToShopResources();
  if (name == "b_shopItem") w.SendMessage(hitRef, "ButtonPress");
  if (name == "b_destroyParent") {
    GameObject* parent = hit.ParentPtr();
    if (!parent || !parent->ParentPtr()) Stop(hit.Path() + " has no object two levels above it");
    w.Destroy(parent->Parent());
  }
  if (name == "b_destroyParent2") {
    if (!hit.ParentPtr()) Stop(hit.Path() + " has no parent");
    w.Destroy(hit.Parent());
  }
  if (name == "b_equip" && !selectedItem.empty()) {
    keys::weapon.Set(p, selectedItem);
    weapon = keys::weapon.Get(p);
    UpdateItemsView();
    hit.SetPosition(kEquipButtonParked);
    // The details follow at once: the item now equipped may not be deleted.
    w.SendMessage(w.Require(objects::itemsCharacteristics), "SetSelected", selectedItem);
  }
  if (name == "b_upgrade" && !selectedItem.empty()) {
    ObjectRef panel = w.Instantiate(upgradeWeaponPanel, Object().Position(), upgradeWeaponPanel->Rotation(),
                                    w.Require(objects::weapon0));
    panel->SetLocalPosition({0, 0, 0});
    w.SendMessage(panel, "SetUpgradePanel", selectedItem);
    Report("b_upgrade");
  }
  for (auto& t : kItemPages)
    if (name == t.button) ItemMenu(hitRef);
  for (auto& t : kShopPages)
    if (name == t.button) ShopMenu(hitRef);
  if (name == "b_skillLevelUp") {
    ObjectRef character = w.Require(objects::Character100);
    // The gems are counted when they are paid; short of them, the control greys at once.
    if (currency::PayGoldGem(p, 0, CharacterLevelCost(keys::charLevel.Get(p)))) {
      ShowGoldGem();
      w.SendMessage(character, "RandomSkill");
      w.SendMessage(character, "UpdateSkillsInfo");
      if (auto* sound = w.Require(objects::s_skillUpgrade)->GetComponent<AudioSource>()) sound->Play();
      Report("b_skillLevelUp");
    } else {
      w.SendMessage(character, "UpdateSkillsInfo");
    }
  }
  if (name == "b_buyWeap") {
    if (hit.ParentPtr()) w.SendMessage(hit.Parent(), "BuyItem");
    Report("b_buyWeapFromShop");
  }
  if (name == "b_1v1" || name == "b_5players" || name == "b_5noweapon") MultiplayerSelectMode(hitRef);
  if (name == "b_receive2dailyRew") w.SendMessage(w.Require(objects::ADS), "ShowRewarded", std::string("DailyReward"));

  if (!IsTabButton(name) && hitRef && !hit.GetComponent<ButtonClickEffect>()) hit.AddComponent<ButtonClickEffect>();
}

void Menu::ItemMenu(ObjectRef btn) { ShowTabPage(GetWorld(), *btn, "ItemMenus", "itemButtonSelect", kItemPages); }
void Menu::ShopMenu(ObjectRef btn) { ShowTabPage(GetWorld(), *btn, "ShopMenu", "shopButtonSelect", kShopPages); }

void Menu::ShowScreen(float x) { GetWorld().Require(objects::Menu)->SetPosition({x, 0, 0}); }

void Menu::GoToShopResources() {
  World& w = GetWorld();
  ShowScreen(kShopScreen);
  w.Require(objects::ShopMenu)->SetLocalPosition(kShopResourcesPage);
  w.Require(objects::shopButtonSelect)->SetPosition(w.Require(objects::b_resources)->Position());
  w.Require(objects::bg_buttonMain)->SetPosition(w.Require(objects::b_shop)->Position());
}

void Menu::OpenStorePage() {
  if (AppServices* app = GetWorld().services().app) app->OpenUrl(kStorePagePrefix + RateUsPackageName);
}

void Menu::PlayClick() {
  if (auto* click = Object().GetComponent<AudioSource>()) click->Play();
}

void Menu::Report(std::string name) {
  Analytics& a = GetWorld().analytics();
  a.Report(std::move(name));
  a.SendBuffered();
}

void Menu::SelectCell(GameObject& cell) {
  World& w = GetWorld();
  if (pickItem) pickItem->SetPosition(cell.Position());
  selectedItem = cell.Name();
  ObjectRef equip = w.Require(objects::b_equip);
  if (selectedItem == weapon)
    equip->SetPosition(kEquipButtonParked);
  else
    equip->SetLocalPosition(kEquipButtonShown);
  w.SendMessage(w.Require(objects::itemsCharacteristics), "SetSelected", selectedItem);
  PlayClick();
}

// --- items and currencies ---

// Chests append items straight to the store, also while the menu is loaded, so the cache is
// read again from the store before each operation: an entry appended meanwhile is kept and
// its number is not given out twice.
void Menu::RefreshCache() {
  ProfileStore& p = GetWorld().profile();
  items = keys::items.Get(p);
  lastItem = keys::lastItem.Get(p);
}

void Menu::AddWeaponItem(int numItem) {
  World& w = GetWorld();
  w.Require(objects::redMarkerItems)->SetLocalPosition(kNewItemsMarkerPosition);
  RefreshCache();
  const bool equips = keys::weapon.Get(w.profile()).empty();
  items::Added added = items::AddNewItem(w.profile(), numItem);
  itemOne = added.record;
  lastItem = added.number;
  items = added.list;
  if (equips) weapon = keys::weapon.Get(w.profile());
  UpdateItemsView();
}

void Menu::CreateWeaponItem(const std::string& hash) {
  RefreshCache();
  items::Added added = items::CreateItem(GetWorld().profile(), hash);
  itemOne = added.record;
  lastItem = added.number;
  items = added.list;
  UpdateItemsView();
}

void Menu::DeleteWeaponItem(const std::string& str) {
  World& w = GetWorld();
  w.SendMessage(w.Require(objects::itemsCharacteristics), "SetSelected", std::string());
  pickItem->SetPosition(pickItem->Position() + Vec3{0, kSelectionFrameLift, 0});
  RefreshCache();
  items = items::RemoveFromStoreList(w.profile(), str);
  // The cell among the grid's own children: the skins page names its tiles by number too.
  if (ObjectRef view = w.Find(objects::itemsView)) {
    for (ObjectRef cell : view->Children())
      if (cell && cell->Name() == str) w.Destroy(cell);
  } else if (ObjectRef cell = w.Find(str)) {
    w.Destroy(cell);
  }
  w.Require(objects::b_equip)->SetPosition(kEquipButtonParked);
}

void Menu::SetGoldGem(int gold, int gem) {
  currency::AddGoldGem(GetWorld().profile(), gold, gem);
  ShowGoldGem();
}

void Menu::ShowGoldGem() {
  World& w = GetWorld();
  const ProfileStore& p = w.profile();
  SetLabelText(*w.Require(objects::t_gold), std::to_string(keys::gold.Get(p)));
  SetLabelText(*w.Require(objects::t_gem), std::to_string(keys::gem.Get(p)));
}

}  // namespace tf

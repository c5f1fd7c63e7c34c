/*
 * Runs the main menu: creation gives a new profile its first values, the first frame fills the
 * labels from the profile, and later frames answer taps, typed names and codes. A tapped button is
 * looked up by object name in the Controls table, whose functions change the profile, move pages
 * or send messages; a tapped item cell becomes the selection. The profile store is the authority,
 * and items, lastItem and weapon are copies that must be current when UpdateItemsView draws the
 * grid. SentMessages reads the same table to declare messages ahead of the taps.
 */
#include "menus/Menu.h"

#include <fmt/format.h>

#include <functional>

#include "economy/ShopGoods.h"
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
#include "ui/Toast.h"

namespace tf {

namespace {
// Where the new-items marker shows on the menu.
constexpr Vec3 kNewItemsMarkerPosition{2.71f, 2.16f, 0};
constexpr Vec3 kMarkerHidden{-9999, 9999, 0};
// Added to the frame's present height, not set as a position; SelectCell later gives the frame an
// absolute place again.
constexpr float kSelectionFrameLift = 9999;
constexpr Vec3 kEquipButtonParked{-10000, -3, 0};
constexpr Vec3 kEquipButtonShown{5.93f, -0.85f, 0};  // local, beside the item details
constexpr Vec3 kEquipButtonAway{-10000, 0, 0};
constexpr int kSpinPrice = 12;          // gems
constexpr float kVisitRewardAfter = 3;  // the visit reward comes when its timer passes 3
// Any value not above zero stops the timer in Update, so the reward is paid once per press of
// "b_insta".
constexpr float kVisitRewardDone = -9999;
constexpr int kVisitGold = 3000, kVisitGems = 40;
constexpr int kRatedPrompt = 100;
constexpr Color kSoundOn{1, 1, 1, 1}, kSoundOff{1, 1, 1, 0.6f};
constexpr int kAddedItemLow = 10, kAddedItemEnd = 25;  // "b_additem" adds template 10 to 24
constexpr int kBonusItemTemplate = 17;

// The tab buttons and the page each shows (the container's local y).
struct TabPage {
  const char* button;
  float y;
};
constexpr TabPage kItemPages[] = {{"b_weapons", 0}, {"b_character", 100}, {"b_craft", 200}, {"b_skin", 300}};
// Must stay equal to the "b_chests" entry of kShopPages: "b_gemOffers" passes the object of this
// name to ShopMenu, and a name outside the table would turn no page.
constexpr std::string_view kChestsTab = "b_chests";
constexpr TabPage kShopPages[] = {{"b_offerDay", 0}, {"b_chests", 100}, {"b_resources", 200}, {"b_other", 300}};

// Pages are turned by moving their common container, not by switching objects on and off:
// "b_craft" puts "ItemMenus" at local y 200. The highlight takes the button's world position,
// since the two need not share a parent. A button that is not in the table moves the highlight and
// leaves the page as it was.
void ShowTabPage(World& w, GameObject& btn, std::string_view container, std::string_view highlight,
                 std::span<const TabPage> pages) {
  w.Require(highlight)->SetPosition(btn.Position());
  for (auto& page : pages)
    if (btn.Name() == page.button) w.Require(container)->SetLocalPosition({0, page.y, 0});
}

const Said kCodeUsed{"This code was already used", "Этот код уже использован"};

// The materials every generous code fills, in their order.
constexpr const keys::IntKey* kMaterials[] = {&keys::wood,   &keys::iron, &keys::rock,
                                              &keys::powder, &keys::lava, &keys::diamond};
}  // namespace

// --- creation, first frame, every frame ---

void Menu::Awake() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  // Found before the first-start branch, because AddWeaponItem rebuilds the grid there and
  // UpdateItemsView places this marker only when the reference is set.
  weapSelect = w.Require(objects::weapSelect);
  if (!MenuFirstStartDue(p)) {
    w.Destroy(w.Require(objects::tutorial_Hand));
    return;
  }
  // The first weapon is granted through the menu's own AddWeaponItem, so the cached list, the
  // equipped weapon and the grid already agree with the store afterwards.
  WriteMenuFirstStart(p, w.random(), [&] { AddWeaponItem(kFirstWeaponTemplate); });
  if (ObjectRef week = w.Find(objects::WeekReward)) w.Destroy(week);
  Report("f_first_start");
  // The hand is destroyed on later visits; on the first one it is brought to the origin instead.
  w.Require(objects::tutorial_Hand)->SetPosition({0, 0, 0});
}

void Menu::Start() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  // "b_playMultiplayer" builds a scene name from this value, so it must not stay empty.
  if (keys::MultiplayerMode.Get(p).empty()) keys::MultiplayerMode.Set(p, "multiplayer1v1");
  if (keys::instag.Get(p) == 1) w.Destroy(w.Require(objects::b_insta));
  // Adds nothing; it is called because SetGoldGem also writes the stored balances into the two
  // labels.
  SetGoldGem(0, 0);
  // A story level that is no number stops only this step: the other screens' set-up goes on.
  w.Guard(*this, "the story scene", [&] { sceneNameLoad = StorySceneFor(w); });
  SetLabelText(*w.Require(objects::t_numChapter), keys::StoryLevel.Get(p));
  // Update saves the field's text whenever it differs from the stored name. Starting from the
  // stored name keeps any text the scene put in the field from being saved over it.
  World::RequireOn<InputField>(*w.Require(objects::InputField)).text = keys::Name.Get(p);
  // For "multiplayer1v1" neither test below holds, and the selection marker stays where the scene
  // has it.
  const std::string& mode = keys::MultiplayerMode.Get(p);
  if (mode == "multiplayer5")
    w.Require(objects::multiplayerSelect)->SetPosition(w.Require(objects::b_5players)->Position());
  if (mode == "multiplayer5nw")
    w.Require(objects::multiplayerSelect)->SetPosition(w.Require(objects::b_5noweapon)->Position());
  // Corrected in the store before the rank label below reads it, so a negative rank shows as 0.
  if (keys::rank.Get(p) < 0) keys::rank.Set(p, 0);
  // An empty number stands for no selection, as an empty selectedItem does for "b_delete",
  // "b_equip" and "b_upgrade".
  w.SendMessage(w.Require(objects::itemsCharacteristics), "SetSelected", std::string());
  SetLabelText(*w.Require(objects::t_rankPlace), std::to_string(keys::rank.Get(p)));
  SetLabelText(*w.Require(objects::t_wins), std::to_string(keys::wins.Get(p)));
  SetLabelText(*w.Require(objects::t_lose), std::to_string(keys::lose.Get(p)));
  SetLabelText(*w.Require(objects::t_survDeath), std::to_string(keys::SurvDeath.Get(p)));
  pickItem = w.Require(objects::pickItem);
  bg_buttonMain = w.Require(objects::bg_buttonMain);
  ObjectRef equip = w.Require(objects::b_equip);
  // Shifts the control 10000 to the left of its own place until SelectCell brings it back for an
  // item that is not equipped.
  equip->SetPosition(equip->Position() + kEquipButtonAway);
  items = keys::items.Get(p);
  lastItem = keys::lastItem.Get(p);
  // RefreshCache does not reload this one, so it has to be read before the grid is built, or no
  // cell would match and the equipped marker would not be placed.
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
  // "b_insta" starts the timer at 1 and frame time is added until it passes 3, so the reward comes
  // about two seconds after the press. Zero means no reward is waiting.
  if (instaRew > 0) {
    instaRew += w.time().deltaTime;
    if (instaRew > kVisitRewardAfter) {
      SetGoldGem(kVisitGold, kVisitGems);
      ShowToast(w, Said{"Thanks for visiting: ", "Спасибо за визит: "} + Amount(keys::gold.Name(), kVisitGold) +
                       Said{", ", ", "} + Amount(keys::gem.Name(), kVisitGems));
      instaRew = kVisitRewardDone;
    }
  }
  const std::string& typedName = World::RequireOn<InputField>(*w.Require(objects::InputField)).text;
  // An emptied field is not saved, so the profile keeps its last name while the player is still
  // typing a new one.
  if (typedName != keys::Name.Get(p) && !typedName.empty()) keys::Name.Set(p, typedName);
  InputField& codeField = World::RequireOn<InputField>(*w.Require(objects::InputField2));
  MenuCodes(codeField.text);

  // The tag picks the route: a "Button" is answered by its object name, an "Item" is a grid cell
  // whose name is its item number, and other tags are ignored.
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

// Called each frame with the field's present text, so a code works as soon as its last character
// is typed. The branches that keep the player in this scene then overwrite the field with an
// answer that matches no code; without that the same code would run again on the next frame.
void Menu::MenuCodes(const std::string& code) {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  InputField& field = World::RequireOn<InputField>(*w.Require(objects::InputField2));
  if (code == "advance31") {
    keys::StoryLevel.Set(p, "20");
    keys::winCoef.Set(p, 10);
    ShowToast(w, {"Code accepted: story level 20, restart the game", "Код принят: уровень 20, перезапустите игру"});
    field.text = "CORRECT! RESTART GAME!";
  }
  if (code == "quokkabonus42") {
    // Zero means unused. The flag lives in the profile, so the code stays used after a restart.
    if (keys::quokkabonus42.Get(p) == 0) {
      AddWeaponItem(kBonusItemTemplate);  // the code is used up only once its weapon is written
      keys::quokkabonus42.Set(p, 1);
      ShowToast(w, {"Code accepted: a new weapon in ITEMS", "Код принят: новое оружие в ПРЕДМЕТАХ"});
    } else {
      ShowToast(w, kCodeUsed);
    }
    field.text = "CORRECT!";
  }
  if (code == "favorq314") {
    if (keys::favorq314.Get(p) == 0) {
      keys::favorq314.Set(p, 1);
      // Gold, gems and materials are added to what the player owns here, unlike the next code,
      // which replaces the stocks.
      SetGoldGem(70000, 350);
      for (const keys::IntKey* m : kMaterials) m->Add(p, 500);
      ShowToast(w, Said{"Code accepted: ", "Код принят: "} + Amount(keys::gold.Name(), 70000) + Said{", ", ", "} +
                       Amount(keys::gem.Name(), 350) + Said{", +500 of each resource", ", +500 каждого ресурса"});
    } else {
      ShowToast(w, kCodeUsed);
    }
    field.text = "CORRECT!";
  }
  if (code == "31946028") {
    // These amounts are set, not added, so entering the code again gives the same stocks and no
    // used flag is needed; a stock above the amount is lowered to it.
    for (const keys::IntKey* rune : {&keys::fireRune, &keys::starRune, &keys::lightningRune, &keys::sunRune,
                                     &keys::waterRune, &keys::scrollUpgrade})
      rune->Set(p, 800);
    keys::gold.Set(p, 5000000);
    keys::gem.Set(p, 20000);
    for (const keys::IntKey* m : kMaterials) m->Set(p, 50000);
    ShowToast(w, {"Code accepted: the stocks are filled", "Код принят: запасы пополнены"});
    field.text = "CORRECT!";
  }
  if (code == "clipcapture") w.LoadScene("videoRecord");
}

// --- the controls ---

// Each control the menu answers, by its name, with the messages only its press sends (the
// details "itemsCharacteristics" hear the whole menu, not one control). A control no entry
// names still clicks.
std::span<const Menu::Control> Menu::Controls() {
  using To = MenuSend::To;
  // An entry holds the control's name, its action, the messages SentMessages declares for it, and
  // whether HitButton adds the click effect, which the page tabs turn off. Nothing ties the
  // declared messages to the calls inside the action, so a change to one needs the same change to
  // the other.
  static const Control kControls[] = {
      {"b_arrowRight", [](Menu& m, ObjectRef) { m.StoryModeType(1); }},
      {"b_arrowLeft", [](Menu& m, ObjectRef) { m.StoryModeType(-1); }},
      {"b_spin",
       [](Menu& m, ObjectRef) {
         World& w = m.GetWorld();
         // A balance of exactly 12 is enough; with 11 the player is taken to the resources page
         // and nothing is paid.
         if (keys::gem.Get(w.profile()) < kSpinPrice) {
           m.GoToShopResources();
           ShowToast(w, kShortOfGems);
         } else {
           // The wheel is looked up before the payment, so a scene without it stops the action
           // while the gems are still there.
           ObjectRef wheel = w.Require(objects::Ruletka400);
           m.SetGoldGem(0, -kSpinPrice);
           w.SendMessage(wheel, "DoSpin");  // draws and grants the prize in this frame
           m.Report("b_spin_Buy");
         }
       },
       {{To::Named, "400.Ruletka", "DoSpin"}}},
      {"b_spinMenu",
       [](Menu& m, ObjectRef) {
         m.ShowScreen(kWheelScreen);
         m.Report("b_menu_spinMenu");
       }},
      {"b_achievements",
       [](Menu& m, ObjectRef) {
         m.GetWorld().Require(objects::redMarkerAchi)->SetLocalPosition(kMarkerHidden);
         m.ShowScreen(kAchievementsScreen);
         m.Report("b_menu_achievements");
       }},
      {"b_achi",
       [](Menu& m, ObjectRef hit) { m.GetWorld().SendMessage(hit, "GetAchiv"); },
       {{To::Self, "", "GetAchiv"}}},
      {"b_freeSpin",
       [](Menu& m, ObjectRef) {
         World& w = m.GetWorld();
         // Looked up before the time is written, so a missing wheel does not cost the player the
         // free spin.
         ObjectRef wheel = w.Require(objects::Ruletka400);
         keys::spine.Set(w.profile(), w.clock().Now().AddHours(1).Format14());
         w.SendMessage(wheel, "DoSpin");
         m.Report("b_freeSpin");
       },
       {{To::Named, "400.Ruletka", "DoSpin"}}},
      {"b_info", [](Menu& m, ObjectRef) { m.ShowScreen(kInfoScreen); }},
      {"b_sound",
       [](Menu& m, ObjectRef hit) {
         World& w = m.GetWorld();
         // Flips between silent and full: 1 becomes 0 and the icon fades to 0.6 alpha, and the
         // next press restores both.
         SetMasterVolume(w, 1 - MasterVolume(w));
         if (auto* sprite = hit->GetComponent<SpriteRenderer>())
           sprite->color = MasterVolume(w) == 1 ? kSoundOn : kSoundOff;
       }},
      {"b_shop", [](Menu& m, ObjectRef hit) { m.GameType(hit); }},
      {"b_story", [](Menu& m, ObjectRef hit) { m.GameType(hit); }},
      {"b_online", [](Menu& m, ObjectRef hit) { m.GameType(hit); }},
      {"b_items", [](Menu& m, ObjectRef hit) { m.GameType(hit); }},
      {"b_shopRew", [](Menu& m, ObjectRef hit) { m.GameType(hit); }},
      {"b_play", [](Menu& m, ObjectRef) { m.GetWorld().LoadScene(m.sceneNameLoad); }},
      {"b_rateIt",
       [](Menu& m, ObjectRef) {
         World& w = m.GetWorld();
         keys::RateIts.Set(w.profile(), kRatedPrompt);
         w.analytics().Report("rate_us", {{"rate_result", 5}});
         w.analytics().SendBuffered();
         // The game has no store page to send the player to: the rating is kept and the prompt closes.
         w.Destroy(w.Require(objects::RateItPanel));
       }},
      {"b_notNow",
       [](Menu& m, ObjectRef) {
         World& w = m.GetWorld();
         w.analytics().Report("rate_us", {{"rate_result", 1}});
         w.analytics().SendBuffered();
         w.Destroy(w.Require(objects::RateItPanel));
       }},
      {"b_insta",
       [](Menu& m, ObjectRef) {
         World& w = m.GetWorld();
         w.Destroy(w.Require(objects::b_insta));
         // Start removes the control on later visits when it finds this 1. The reward itself is
         // not paid here: the timer set on the next line makes Update pay it.
         keys::instag.Set(w.profile(), 1);
         m.instaRew = 1;
         ShowToast(w, {"Thank you for following the game: your reward comes in a moment",
                       "Спасибо, что следите за игрой: награда придёт через миг"});
       }},
      {"b_playMultiplayer",
       [](Menu& m, ObjectRef) {
         World& w = m.GetWorld();
         // The upper bound is excluded, as for "b_additem", so the number is 1 to 5; 3 with
         // "multiplayer1v1" loads "3multiplayer1v1".
         w.LoadScene(std::to_string(w.rand(1, 6)) + keys::MultiplayerMode.Get(w.profile()));
       }},
      {"b_additem", [](Menu& m, ObjectRef) { m.AddWeaponItem(m.GetWorld().rand(kAddedItemLow, kAddedItemEnd)); }},
      {"b_delete",
       [](Menu& m, ObjectRef) {
         if (m.selectedItem.empty()) return;
         World& w = m.GetWorld();
         // The equipped item stays, whatever the details showed: they grey the control again.
         if (m.selectedItem == keys::weapon.Get(w.profile())) {
           w.SendMessage(w.Require(objects::itemsCharacteristics), "SetSelected", m.selectedItem);
           ShowToast(w, {"The equipped item cannot be deleted", "Надетый предмет нельзя удалить"});
         } else {
           m.DeleteWeaponItem(m.selectedItem);
           // Deleting removes a single cell; the rebuild lays the remaining items out again and
           // closes the gap.
           m.UpdateItemsView();
           ShowToast(w, {"Item deleted", "Предмет удалён"});
         }
       }},
      {"b_buyMoney", [](Menu& m, ObjectRef) { m.GoToShopResources(); }},
      {"b_buyGood", [](Menu& m, ObjectRef hit) { m.GetWorld().SendMessage(hit, "Buy"); }, {{To::Self, "", "Buy"}}},
      // The resources page's way to the chests page, where the daily gem chest is.
      {"b_gemOffers", [](Menu& m, ObjectRef) { m.ShopMenu(m.GetWorld().Require(kChestsTab)); }},
      // The other page's rate entry: as the prompt's answer, without a prompt to close.
      {"b_rateGame",
       [](Menu& m, ObjectRef) {
         World& w = m.GetWorld();
         keys::RateIts.Set(w.profile(), kRatedPrompt);
         w.analytics().Report("rate_us", {{"rate_result", 5}});
         w.analytics().SendBuffered();
         // As the prompt's answer: the rating is kept; the game has no store page to open.
         ShowToast(w, {"Thank you for rating the game!", "Спасибо за оценку игры!"});
       }},
      {"b_shopItem",
       [](Menu& m, ObjectRef hit) { m.GetWorld().SendMessage(hit, "ButtonPress"); },
       {{To::Self, "", "ButtonPress"}}},
      {"b_destroyParent",
       [](Menu& m, ObjectRef hit) {
         // Removes the grandparent: pressed at Panel/Window/b_destroyParent, it destroys Panel.
         // Both levels are checked first so that the stop can name the control's path.
         GameObject* parent = hit->ParentPtr();
         if (!parent || !parent->ParentPtr()) Stop(hit->Path() + " has no object two levels above it");
         m.GetWorld().Destroy(parent->Parent());
       }},
      {"b_destroyParent2",
       [](Menu& m, ObjectRef hit) {
         // One level up here: at Window/b_destroyParent2 it destroys Window.
         if (!hit->ParentPtr()) Stop(hit->Path() + " has no parent");
         m.GetWorld().Destroy(hit->Parent());
       }},
      {"b_equip",
       [](Menu& m, ObjectRef hit) {
         if (m.selectedItem.empty()) return;
         World& w = m.GetWorld();
         // The store is written first, the cached weapon follows, and the grid is rebuilt last,
         // since UpdateItemsView finds the marker's cell by comparing names with the cached value.
         keys::weapon.Set(w.profile(), m.selectedItem);
         m.weapon = keys::weapon.Get(w.profile());
         m.UpdateItemsView();
         hit->SetPosition(kEquipButtonParked);
         // The details follow at once: the item now equipped may not be deleted.
         w.SendMessage(w.Require(objects::itemsCharacteristics), "SetSelected", m.selectedItem);
       }},
      {"b_upgrade",
       [](Menu& m, ObjectRef) {
         if (m.selectedItem.empty()) return;
         World& w = m.GetWorld();
         ObjectRef panel = w.Instantiate(m.upgradeWeaponPanel, m.Object().Position(), m.upgradeWeaponPanel->Rotation(),
                                         w.Require(objects::weapon0));
         // Replaces the world position given at creation, so the panel sits at the origin of its
         // parent "weapon0" wherever the menu stands.
         panel->SetLocalPosition({0, 0, 0});
         w.SendMessage(panel, "SetUpgradePanel", m.selectedItem);
         m.Report("b_upgrade");
       },
       {{To::UpgradePanel, "", "SetUpgradePanel", MessageParam::String}}},
      {"b_weapons", [](Menu& m, ObjectRef hit) { m.ItemMenu(hit); }, {}, false},
      {"b_character", [](Menu& m, ObjectRef hit) { m.ItemMenu(hit); }, {}, false},
      {"b_craft", [](Menu& m, ObjectRef hit) { m.ItemMenu(hit); }, {}, false},
      {"b_skin", [](Menu& m, ObjectRef hit) { m.ItemMenu(hit); }, {}, false},
      {"b_offerDay", [](Menu& m, ObjectRef hit) { m.ShopMenu(hit); }, {}, false},
      {"b_chests", [](Menu& m, ObjectRef hit) { m.ShopMenu(hit); }, {}, false},
      {"b_resources", [](Menu& m, ObjectRef hit) { m.ShopMenu(hit); }, {}, false},
      {"b_other", [](Menu& m, ObjectRef hit) { m.ShopMenu(hit); }, {}, false},
      {"b_skillLevelUp",
       [](Menu& m, ObjectRef) {
         World& w = m.GetWorld();
         ProfileStore& p = w.profile();
         ObjectRef character = w.Require(objects::Character100);
         // The gems are counted when they are paid; short of them, the control greys at once.
         const int cost = CharacterLevelCost(keys::charLevel.Get(p));
         if (currency::PayGoldGem(p, 0, cost)) {
           // PayGoldGem works on the store directly, not through SetGoldGem, so the labels have to
           // be written here.
           m.ShowGoldGem();
           // The skill is drawn before the refresh and before the toast asks for RaisedSaid, so
           // both run after the change.
           w.SendMessage(character, "RandomSkill");
           w.SendMessage(character, "UpdateSkillsInfo");
           if (auto* up = character->GetComponent<characterUpgrade>())
             ShowToast(w, up->RaisedSaid() + CostSaid({{keys::gem.Name(), cost}}));
           if (auto* sound = w.Require(objects::s_skillUpgrade)->GetComponent<AudioSource>()) sound->Play();
           m.Report("b_skillLevelUp");
         } else {
           w.SendMessage(character, "UpdateSkillsInfo");
           ShowToast(w, kShortOfGems);
         }
       },
       {{To::Named, "100.Character", "RandomSkill"}, {To::Named, "100.Character", "UpdateSkillsInfo"}}},
      {"b_buyWeap",
       [](Menu& m, ObjectRef hit) {
         // A control without a parent has nobody to tell; SentMessages makes the same exception
         // when it declares this message.
         if (hit->ParentPtr()) m.GetWorld().SendMessage(hit->Parent(), "BuyItem");
         m.Report("b_buyWeapFromShop");
       },
       {{To::Parent, "", "BuyItem"}}},
      {"b_1v1", [](Menu& m, ObjectRef hit) { m.MultiplayerSelectMode(hit); }},
      {"b_5players", [](Menu& m, ObjectRef hit) { m.MultiplayerSelectMode(hit); }},
      {"b_5noweapon", [](Menu& m, ObjectRef hit) { m.MultiplayerSelectMode(hit); }},
      // "ADS" is the app's, kept across scene loads: no scene holds it.
      {"b_receive2dailyRew",
       [](Menu& m, ObjectRef) {
         World& w = m.GetWorld();
         w.SendMessage(w.Require(objects::ADS), "ShowRewarded", std::string("DailyReward"));
       }},
  };
  return kControls;
}

// The first table entry with the control's name wins. A control with no entry has no action but
// still gets the effect. An action that stops leaves this method at once, so the effect is then
// not added.
void Menu::HitButton(ObjectRef hitRef) {
  GameObject& hit = *hitRef;
  const std::string name = hit.Name();
  const Control* control = nullptr;
  for (const Control& c : Controls())
    if (name == c.name && !control) control = &c;
  if (control) control->press(*this, hitRef);
  // The action may have destroyed its own control, as "b_insta" does, so the reference is tested
  // before the object is used again. The component test keeps a second press from adding a second
  // effect.
  if ((!control || control->clickEffect) && hitRef && !hit.GetComponent<ButtonClickEffect>())
    hit.AddComponent<ButtonClickEffect>();
}

namespace {
// Visits an object before its children, depth first, and passes over references that are empty.
void WalkScene(const GameObject& o, const std::function<void(const GameObject&)>& visit) {
  visit(o);
  for (const ObjectRef& c : o.Children())
    if (const GameObject* child = c.Get()) WalkScene(*child, visit);
}
}  // namespace

// Each control of the scene the menu answers names what its press sends, checked when the
// scene loads like a button's own message: a renamed wheel or a panel that lost its operation
// is a load fault naming the control, not a stopped tap.
std::vector<DataMessage> Menu::SentMessages(const std::vector<ObjectRef>& roots) const {
  std::vector<const GameObject*> objects;
  for (const ObjectRef& r : roots)
    if (const GameObject* o = r.Get()) WalkScene(*o, [&](const GameObject& g) { objects.push_back(&g); });
  // With several objects of one name, the first in walking order is taken. An unknown name gives
  // an empty reference, which still goes into the list as the target, so the missing object can be
  // reported.
  auto named = [&](std::string_view name) {
    for (const GameObject* o : objects)
      if (o->Name() == name) return o->Ref();
    return ObjectRef{};
  };
  std::vector<DataMessage> out;
  // Objects are matched by name, so copies of a control are declared separately: two
  // "b_skillLevelUp" objects with two messages each give four entries.
  for (const Control& c : Controls())
    for (const GameObject* control : objects) {
      if (control->Name() != c.name) continue;
      for (const MenuSend& s : c.sends) {
        DataMessage m;
        switch (s.to) {
          case MenuSend::To::Self:
            m.target = control->Ref();
            break;
          case MenuSend::To::Parent:
            if (!control->ParentPtr()) continue;  // a lone control sends nothing
            m.target = control->Parent();
            break;
          case MenuSend::To::Named:
            m.target = named(s.object);
            break;
          // The panel is created from this template at the press and is not looked up by name, so
          // the template itself stands as the target.
          case MenuSend::To::UpgradePanel:
            m.target = upgradeWeaponPanel;
            break;
        }
        m.message = s.message;
        m.argument = s.argument;
        // Both fields carry the control's path, so a fault in the message or in its argument
        // points to the object that was to send it.
        m.messageField = m.argumentField = fmt::format("HitButton on {}", control->Path());
        out.push_back(std::move(m));
      }
    }
  return out;
}

void Menu::ItemMenu(ObjectRef btn) { ShowTabPage(GetWorld(), *btn, "ItemMenus", "itemButtonSelect", kItemPages); }
void Menu::ShopMenu(ObjectRef btn) { ShowTabPage(GetWorld(), *btn, "ShopMenu", "shopButtonSelect", kShopPages); }

// Screens are changed by sliding the whole "Menu" object along x; its y and z are set to 0 each
// time.
void Menu::ShowScreen(float x) { GetWorld().Require(objects::Menu)->SetPosition({x, 0, 0}); }

void Menu::GoToShopResources() {
  World& w = GetWorld();
  ShowScreen(kShopScreen);
  // The menu scene holds the pages and their tab: one missing stops the action, naming it.
  for (std::string_view needed : {objects::ShopMenu, objects::shopButtonSelect, objects::b_resources})
    w.Require(needed);
  OpenShopResourcesPage(w);
  // The player gets here without pressing "b_shop", so the main button highlight is moved to it by
  // hand.
  w.Require(objects::bg_buttonMain)->SetPosition(w.Require(objects::b_shop)->Position());
}

void Menu::PlayClick() {
  if (auto* click = Object().GetComponent<AudioSource>()) click->Play();
}

// The buffer is sent right after the event is added, so the event does not wait for a later one.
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
  // Compared with the cached weapon: with "3" equipped, selecting "7" shows the equip control and
  // selecting "3" parks it. The parked place is a world position, the shown one is local to the
  // control's parent.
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
  // Read before the item is added, because the addition may itself equip the item when no weapon
  // is set, and the answer would then be lost. The cached weapon is reloaded below in that case,
  // before the grid is rebuilt, so the marker lands on the new cell.
  const bool equips = keys::weapon.Get(w.profile()).empty();
  items::Added added = items::AddNewItem(w.profile(), numItem);
  itemOne = added.record;
  lastItem = added.number;
  items = added.list;
  if (equips) weapon = keys::weapon.Get(w.profile());
  UpdateItemsView();
}

// Stores an item from a ready-made record text. Unlike AddWeaponItem it neither shows the
// new-items marker nor reloads the cached weapon.
void Menu::CreateWeaponItem(const std::string& hash) {
  RefreshCache();
  items::Added added = items::CreateItem(GetWorld().profile(), hash);
  itemOne = added.record;
  lastItem = added.number;
  items = added.list;
  UpdateItemsView();
}

// Clears the details and lifts the selection frame away before the item goes, so neither keeps
// pointing at it. The grid is not laid out again here; "b_delete" does that afterwards and also
// refuses the equipped item, which this method does not check.
void Menu::DeleteWeaponItem(const std::string& str) {
  World& w = GetWorld();
  w.SendMessage(w.Require(objects::itemsCharacteristics), "SetSelected", std::string());
  pickItem->SetPosition(pickItem->Position() + Vec3{0, kSelectionFrameLift, 0});
  RefreshCache();
  // The shortened list that comes back becomes the cached one, so store and cache stay equal.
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

// Adds to the balances, and a negative amount takes away: "b_spin" passes -12 gems, which turns 20
// into 8. The labels are written in the same call.
void Menu::SetGoldGem(int gold, int gem) {
  currency::AddGoldGem(GetWorld().profile(), gold, gem);
  ShowGoldGem();
}

// Reads the balances back from the store, so it can follow any change to them, whoever made it.
void Menu::ShowGoldGem() {
  World& w = GetWorld();
  const ProfileStore& p = w.profile();
  SetLabelText(*w.Require(objects::t_gold), std::to_string(keys::gold.Get(p)));
  SetLabelText(*w.Require(objects::t_gem), std::to_string(keys::gem.Get(p)));
}

}  // namespace tf

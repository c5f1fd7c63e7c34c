/*
 * Runs the skins page: Start finds the controls and selects the worn skin, UpdateItemsView builds
 * the tiles, and Update turns a press into selecting, buying or wearing. A tile is tied to its
 * skin by its object name, which skinOne::SetParams sets to the skin number and SelectTile reads
 * back. Ownership and the worn skin live in the profile, so Buy and Use write there first and then
 * rebuild the tiles from it.
 */
#include "menus/SelectSkin.h"

#include <fmt/format.h>

#include "menus/Menu.h"
#include "platform/base/Errors.h"
#include "platform/controls/Tap.h"
#include "platform/draw/Render.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "profile/Currency.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "profile/SkinCollector.h"
#include "ui/Language.h"
#include "ui/TextLabel.h"
#include "ui/Toast.h"

namespace tf {

namespace {
constexpr Color kCanBuy{0, 1, 0, 1}, kCannotBuy{0.5f, 0.5f, 0.5f, 1};
constexpr Vec2 kFirstTile{0.001f, 0.001f};

void SetSprite(World& w, std::string_view name, const Sprite& sprite) {
  World::RequireOn<SpriteRenderer>(*w.Require(name)).sprite = sprite;
}

// The selected skin as a number; stops on a selection that is not one.
int SkinNumber(const std::string& selected) { return ParseInt(selected, "the selected skin"); }
}  // namespace

SkinCollector& SelectSkin::Catalogue() {
  if (!skinCollector) Stop(Object().Path() + ": no skin catalogue");
  return World::RequireOn<SkinCollector>(*skinCollector);
}

void SelectSkin::Start() {
  World& w = GetWorld();
  const ProfileStore& p = w.profile();
  skinCollector = w.Require(objects::SkinCollector);
  b_useSkin = w.Require(objects::b_useSkin);
  b_buySkin = w.Require(objects::b_buySkin);
  t_hpSkinBonus = w.Require(objects::t_hpSkinBonus);
  // Must be set before UpdateItemsView, which parses it to show the health bonus.
  selectedSkin = std::to_string(keys::curSkin.Get(p));
  b_buySkin->SetActive(false);
  b_useSkin->SetActive(false);
  pickSkin = w.Require(objects::pickSkin);
  UpdateItemsView();
  SetSkinView(keys::curSkin.Get(p));
}

void SelectSkin::UpdateItemsView() {
  World& w = GetWorld();
  SkinCollector& cat = Catalogue();
  // Walks a copy of the child list, so destroying tiles cannot disturb the loop. A child named
  // "empty" is kept.
  for (ObjectRef child : std::vector<ObjectRef>(Object().Children()))
    if (child && child->Name() != "empty") w.Destroy(child);
  if (!itemTemplate) Stop(Object().Path() + ": no tile template");
  float x = kFirstTile.x, y = kFirstTile.y;
  const Vec3 origin = Object().Position();
  for (int i = 0; i < cat.SkinCount(); ++i) {
    ObjectRef tile = w.Instantiate(itemTemplate, origin + Vec3{x, y, 0}, itemTemplate->Rotation(), Object().Ref());
    World::RequireOn<SpriteRenderer>(*tile).sprite = cat.head[i];
    w.SendMessage(tile, "SetParams", i);
    x += kStepX;
    // In the first row x runs 0.001, 1.601, 3.201, 4.801, 6.401; the next value, 8.001, passes 7
    // and starts a new row at 0. Rows stand at about 0, -1.5, -3 and -4.5; the fifth would be near
    // -6, below -5, so it and later ones go to -999.
    if (x > kRowEnd) {
      x = 0;
      y -= kStepY;
      if (y < kLowestRow) y = kOutOfView;
    }
  }
  const int selected = SkinNumber(selectedSkin);
  cat.RequireSkin(selected);
  SetLabelText(*t_hpSkinBonus, "+" + std::to_string(cat.hpBonus[selected]));
}

void SelectSkin::SetSkinView(int num) {
  World& w = GetWorld();
  SkinCollector& cat = Catalogue();
  cat.RequireSkin(num);
  SetSprite(w, objects::headSkin, cat.head[num]);
  SetSprite(w, objects::bodySkin, cat.body[num]);
  SetSprite(w, objects::hand1Skin, cat.hand[num]);
  SetSprite(w, objects::hand2Skin, cat.hand[num]);
  SetSprite(w, objects::leg1Skin, cat.leg[num]);
  SetSprite(w, objects::leg2Skin, cat.leg[num]);
}

void SelectSkin::Update() {
  World& w = GetWorld();
  // Runs before the press is read, so the tag tested below matches the gold held in this frame.
  ShowBuyControl();
  Collider2D* hit = PressedCollider(w);
  if (!hit) return;
  GameObject& o = hit->Object();
  if (o.Tag() == "Skin") SelectTile(o);
  if (o.Tag() == "Button" && o.Name() == "b_buySkin") Buy();
  if (o.Tag() == "Button" && o.Name() == "b_useSkin") Use();
}

void SelectSkin::SelectTile(GameObject& tile) {
  World& w = GetWorld();
  const ProfileStore& p = w.profile();
  SkinCollector& cat = Catalogue();
  if (auto* click = w.Require(objects::s_click)->GetComponent<AudioSource>()) click->Play();
  pickSkin->SetPosition(tile.Position());
  selectedSkin = tile.Name();
  const int selected = SkinNumber(selectedSkin);
  // Also checks the number through RequireSkin, before hpBonus is indexed with it.
  SetSkinView(selected);
  SetLabelText(*t_hpSkinBonus, "+" + std::to_string(cat.hpBonus[selected]));
  // An owned skin returns before the price lookup, so it needs no price in the catalogue.
  if (keys::SkinOwned(selected).Get(p) == 1) {
    b_buySkin->SetActive(false);
    b_useSkin->SetActive(true);
    return;
  }
  if (selected >= static_cast<int>(cat.skinPrice.size()))
    Stop(fmt::format("{} has no price for skin {}", skinCollector->Path(), selected));
  skinGold = cat.skinPrice[selected];
  b_buySkin->SetActive(true);
  b_useSkin->SetActive(false);
  SetLabelText(*w.Require(objects::t_priceSkin), std::to_string(skinGold));
  // Update's own call came before this tap, when the control may have been hidden or priced for
  // another skin; this one applies the new price in the same frame.
  ShowBuyControl();
}

void SelectSkin::ShowBuyControl() {
  if (!b_buySkin || !b_buySkin->ActiveSelf()) return;
  const bool affordable = keys::gold.Get(GetWorld().profile()) >= skinGold;
  if (auto* sprite = b_buySkin->GetComponent<SpriteRenderer>()) sprite->color = affordable ? kCanBuy : kCannotBuy;
  // Update calls Buy only for a control tagged "Button", so removing the tag blocks the purchase.
  // Gold equal to the price is enough.
  b_buySkin->SetTag(affordable ? "Button" : "Untagged");
}

void SelectSkin::Buy() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  const int selected = SkinNumber(selectedSkin);
  // Fetched before the payment, so a failed lookup cannot come after the gold is spent.
  Menu& menu = w.Require<Menu>(objects::Menu);
  // The gold is counted when it is paid; short of it, the control greys at once.
  if (!currency::PayGoldGem(p, skinGold, 0)) {
    ShowBuyControl();
    return;
  }
  menu.ShowGoldGem();
  keys::SkinOwned(selected).Set(p, 1);
  keys::curSkin.Set(p, selected);
  const std::string bonus = std::to_string(Catalogue().hpBonus[selected]);
  ShowToast(w, Said{"Skin bought and worn: +" + bonus + " health", "Скин куплен и надет: +" + bonus + " здоровья"} +
                   CostSaid({{keys::gold.Name(), skinGold}}));
  b_buySkin->SetActive(false);
  b_useSkin->SetActive(false);
  // The rebuilt tile finds its skin owned and worn, so it drops its price and moves the worn
  // marker onto itself.
  UpdateItemsView();
}

void SelectSkin::Use() {
  World& w = GetWorld();
  keys::curSkin.Set(w.profile(), SkinNumber(selectedSkin));
  b_useSkin->SetActive(false);
  UpdateItemsView();
}

void skinOne::SetParams(int num) {
  World& w = GetWorld();
  const ProfileStore& p = w.profile();
  const SkinCollector& cat = w.Require<SkinCollector>(objects::SkinCollector);
  Object().SetName(std::to_string(num));
  if (num < 0 || num >= static_cast<int>(cat.skinName.size()))
    Stop(fmt::format("{} has no name for skin {}", cat.Object().Path(), num));
  std::string name = cat.skinName[num];
  // The Russian list may be shorter than the main one or have empty entries; the default name is
  // kept then.
  if (PlayerLanguage(w) == "ru" && num < static_cast<int>(cat.skinNameRu.size()) && !cat.skinNameRu[num].empty())
    name = cat.skinNameRu[num];
  if (skinNames) SetLabelText(*skinNames, name);
  // The worn marker is moved only from this branch, so a worn skin must also be marked as owned
  // for the marker to reach its tile.
  if (keys::SkinOwned(num).Get(p) == 1) {
    if (skinCost) w.Destroy(skinCost);
    if (num == keys::curSkin.Get(p)) w.Require(objects::currentSkin)->SetPosition(Object().Position());
    return;
  }
  if (num >= static_cast<int>(cat.skinPrice.size()))
    Stop(fmt::format("{} has no price for skin {}", cat.Object().Path(), num));
  if (skinCost) SetLabelText(*skinCost, std::to_string(cat.skinPrice[num]));
}

}  // namespace tf

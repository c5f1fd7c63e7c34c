/*
 * Sells one good from its buy control. Start checks the scene data and fills the labels; Buy then
 * either asks for a rewarded video, or takes the price and goes straight on to Grant. Grant writes
 * the good to the profile, refreshes the displays and tells the player. It takes no payment
 * itself, so it must be called only once the price or the video has been settled.
 */
#include "economy/ShopGoods.h"

#include <fmt/format.h>

#include "platform/base/Errors.h"
#include "platform/draw/Render.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "platform/store/Saturate.h"
#include "profile/Currency.h"
#include "profile/Keys.h"
#include "ui/Language.h"
#include "ui/TextLabel.h"
#include "ui/Toast.h"

namespace tf {

namespace {
constexpr std::string_view kPriceLabel = "t_price";
constexpr std::string_view kAmountLabel = "t_amount";
constexpr std::string_view kCoinPicture = "coin";
constexpr Color kOwnedColour{0.5f, 0.5f, 0.5f, 1};
// Where the tab highlight and the pages stand to show the resources page.
constexpr Vec3 kShopResourcesPage{0, 200, 0};
}  // namespace

void OpenShopResourcesPage(World& w) {
  if (ObjectRef shop = w.Find(objects::ShopMenu)) shop->SetLocalPosition(kShopResourcesPage);
  if (ObjectRef mark = w.Find(objects::shopButtonSelect))
    if (ObjectRef tab = w.Find(objects::b_resources)) mark->SetPosition(tab->Position());
}

void shopGood::Start() {
  // Bad scene data stops here, before a press could write to an empty key or add nothing for a
  // price.
  if (good.empty()) Stop(Object().Path() + ": shopGood sells no good (its \"good\" is empty)");
  if (amount <= 0 || priceGold < 0 || priceGems < 0)
    Stop(fmt::format("{}: shopGood of \"{}\" has amount {}, gold {} and gems {}", Object().Path(), good, amount,
                     priceGold, priceGems));
  // The label has room for one price: with both set, gems are shown and gold is not, though Buy
  // charges both.
  if (ObjectRef label = Object().FindChild(kPriceLabel))
    SetLabelText(*label, std::to_string(priceGems > 0 ? priceGems : priceGold));
  // The card the control sits on shows how much it gives.
  if (GameObject* card = Object().ParentPtr())
    if (ObjectRef label = card->FindChild(kAmountLabel)) SetLabelText(*label, fmt::format("+{}", amount));
  if (Owned()) ShowOwned();
}

// The `once` test comes first, because an ordinary good may well have a stock of exactly 1 without
// being owned.
bool shopGood::Owned() const { return once && GetWorld().profile().GetInt(good) == 1; }

void shopGood::ShowOwned() {
  Object().SetTag("Untagged");
  if (auto* sprite = Object().GetComponent<SpriteRenderer>()) sprite->color = kOwnedColour;
  if (ObjectRef label = Object().FindChild(kPriceLabel)) {
    SetLabelText(*label, PlayerLanguage(GetWorld()) == "ru" ? "ЕСТЬ" : "OWNED");
    // The word moves to the middle, x = 0, as the coin picture beside it is hidden below; height
    // and depth stay.
    label->SetLocalPosition({0, label->LocalPosition().y, label->LocalPosition().z});
  }
  if (ObjectRef coin = Object().FindChild(kCoinPicture)) coin->SetActive(false);
}

void shopGood::Buy() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  // Tested before the video and the payment, so an owned good costs nothing more.
  if (Owned()) return;
  if (!placement.empty()) {
    // Nothing is granted on this path; Grant comes later, when the video has paid.
    w.SendMessage(w.Require(objects::ADS), "ShowRewarded", placement);
    return;
  }
  if (!currency::Pay(p, {{keys::gold.Name(), priceGold}, {keys::gem.Name(), priceGems}})) {
    // Gems are looked at first: a player short of both hears about gems and is led to the
    // resources page. Short of gold alone, the page stays where it is.
    if (keys::gem.Get(p) < priceGems) {
      OpenShopResourcesPage(w);  // where gems come from
      ShowToast(w, kShortOfGems);
    } else {
      ShowToast(w, kShortOfGold);
    }
    return;
  }
  Grant();
}

void shopGood::Grant() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  Said said{"Bought: ", "Куплено: "};
  if (once) {
    // Written as 1 whatever `amount` says, since Owned compares with exactly 1.
    p.SetInt(good, 1);
    said += good == keys::noadsBought.Name() ? Said{"no more ads", "больше без рекламы"} : GoodsName(good);
    ShowOwned();
    // Sent after the key is written, so a receiver that reads the profile finds the purchase
    // there.
    if (good == keys::noadsBought.Name()) w.SendMessage(w.Require(objects::ADS), "AdsBought");
  } else {
    AddToStored(p, good, amount);
    if (!placement.empty()) said = {"Thanks for watching: ", "Спасибо за просмотр: "};
    said += Amount(good, amount);
  }
  said += CostSaid({{keys::gold.Name(), priceGold}, {keys::gem.Name(), priceGems}});
  w.SendMessage(w.Require(objects::Menu), "ShowGoldGem");
  // The crafting screen counts the resources it shows.
  if (ObjectRef craft = w.Find(objects::Craft200)) w.SendMessage(craft, "UpdateResourceViewSelected");
  ShowToast(w, said);
}

}  // namespace tf

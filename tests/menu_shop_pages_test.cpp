// The shop's resources and other pages in the game's menu scene: every good pays and gives in
// the frame it is bought and is refused, leaving every stock as it was, when the player is
// short; "no ads" bought stays bought whatever the battles write; the "+" beside the gems and
// every tab lead to pages with something to do, and no page anywhere says it comes later.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "MenuFixture.h"
#include "economy/ShopGoods.h"
#include "platform/draw/Render.h"
#include "platform/store/ProfileStore.h"
#include "ui/Toast.h"

namespace tf::test {
namespace {

// The paid goods of a page: the buy controls under `page` with a price.
std::vector<shopGood*> PaidGoods(MenuWorld& f, std::string_view page) {
  std::vector<shopGood*> out;
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (auto* g = o.GetComponent<shopGood>(); g && g->placement.empty()) out.push_back(g);
    for (ObjectRef c : o.Children())
      if (c) walk(*c);
  };
  walk(f.Get(page));
  return out;
}

// Every key and value of the profile, as one text.
std::string Stocks(const ProfileStore& p) {
  std::string out;
  for (const auto& e : p.Entries()) out += e.key + "=" + (e.isInt ? std::to_string(e.intValue) : e.stringValue) + "\n";
  return out;
}

struct ShopPage : MenuWorld {
  ShopPage() {
    profile->SetInt("firstStart", 1);
    ArmProfile("5");
    OpenMenu();
    Frames(1);
  }
  // Opens the shop on the tab `tab`.
  void Show(std::string_view tab) {
    Tap("b_shop");
    Tap(tab);
  }
};

TEST(ShopPages, EveryGoodPaysAndGivesInTheFrameItIsBoughtAndIsRefusedWhenShort) {
  struct Page {
    const char* root;
    const char* tab;
    size_t goods;
  };
  for (const Page page : {Page{"shopResources", "b_resources", 12}, Page{"shopOther", "b_other", 1}}) {
    ShopPage f;
    const auto goods = PaidGoods(f, page.root);
    ASSERT_EQ(goods.size(), page.goods) << page.root;
    for (shopGood* g : goods) {
      const std::string good = g->good;
      SCOPED_TRACE(std::string(page.root) + ": " + good);
      ASSERT_TRUE(g->priceGold > 0 || g->priceGems > 0) << "priced in the scene";
      // One short of the price: nothing is paid, nothing is given, the player is told.
      f.profile->SetInt("gold", std::max(0, g->priceGold - 1));
      f.profile->SetInt("gem", std::max(0, g->priceGems - 1));
      f.profile->SetInt(good, 0);
      const std::string before = Stocks(*f.profile);
      f.Show(page.tab);
      f.TapAt(g->Object().GetComponent<Collider2D>()->WorldCenter());
      EXPECT_EQ(Stocks(*f.profile), before);
      EXPECT_EQ(ToastText(*f.world), g->priceGems > 0 ? kShortOfGems.en : kShortOfGold.en);
      // Exactly the price: the stocks fall by it and the good comes in the same frame.
      f.profile->SetInt("gold", g->priceGold);
      f.profile->SetInt("gem", g->priceGems);
      f.Show(page.tab);
      f.TapAt(g->Object().GetComponent<Collider2D>()->WorldCenter());
      EXPECT_EQ(f.profile->GetInt("gold"), 0);
      EXPECT_EQ(f.profile->GetInt("gem"), 0);
      EXPECT_EQ(f.profile->GetInt(good), g->once ? 1 : g->amount);
      EXPECT_FALSE(f.profile->HasPendingWrites()) << "price and good went in the frame's one commit";
      EXPECT_EQ(f.Label("t_gold"), "0");
      EXPECT_EQ(f.Label("t_gem"), "0");
      EXPECT_NE(ToastText(*f.world).find("Bought"), std::string::npos) << ToastText(*f.world);
    }
  }
}

TEST(ShopPages, NoAdsBoughtStaysBoughtThroughTheBattlesThatTurnAdsOn) {
  MenuWorld f;
  f.profile->SetInt("firstStart", 1);
  f.ArmProfile("5");
  f.profile->SetInt("noads", 0);  // a player past the story's first ads
  f.OpenMenu();
  f.Frames(1);
  ASSERT_TRUE(f.ads->BannerShown());
  shopGood* noAds = PaidGoods(f, "shopOther").front();
  ASSERT_EQ(noAds->good, "noadsBought");
  f.profile->SetInt("gem", noAds->priceGems);
  f.Tap("b_shop");
  f.Tap("b_other");
  f.TapAt(noAds->Object().GetComponent<Collider2D>()->WorldCenter());
  EXPECT_EQ(f.profile->GetInt("noadsBought"), 1);
  EXPECT_FALSE(f.ads->BannerShown()) << "the banner goes at once";
  EXPECT_EQ(noAds->Object().Tag(), "Untagged") << "sold once";

  // The battles that turn ads on write "noads" 0: story level 3 and survival while the story
  // is at level 2 or less.
  for (const char* story : {"3", "2"}) {
    SCOPED_TRACE(story);
    f.profile->SetString("StoryLevel", story);
    f.LoadScene(story == std::string("3") ? "3" : "1Survival");
    f.Frames(1);
    EXPECT_EQ(f.profile->GetInt("noads"), 0);
    f.Frames(60 * 17);  // past the least time between interstitials
    f.written.clear();
    f.world->SendMessage(f.Find("ADS"), "ShowInterstitial");
    EXPECT_FALSE(f.ads->Covering());
    EXPECT_EQ(f.Count("video_ads_available"), 0);
    EXPECT_FALSE(f.ads->BannerShown());
  }
  // A later run of the app on that profile: the dispatcher starts without a banner.
  MenuWorld later;
  for (const auto& e : f.profile->Entries())
    e.isInt ? later.profile->SetInt(e.key, e.intValue) : later.profile->SetString(e.key, e.stringValue);
  later.OpenMenu();
  later.Frames(1);
  EXPECT_FALSE(later.ads->BannerShown());
  EXPECT_EQ(PaidGoods(later, "shopOther").front()->Object().Tag(), "Untagged") << "shown as owned";
}

TEST(ShopPages, ThePlusBesideTheGemsAndFreeGemsOpenWhatGivesGems) {
  for (const char* way : {"b_shopRew", "b_buyMoney"}) {
    SCOPED_TRACE(way);
    ShopPage f;
    f.Tap(way);
    EXPECT_EQ(f.Get("Menu").Position().x, Menu::kShopScreen);
    EXPECT_EQ(f.Get("ShopMenu").LocalPosition().y, 200) << "the resources page";
    EXPECT_EQ(f.Get("shopButtonSelect").Position(), f.Get("b_resources").Position());
    EXPECT_EQ(f.Get("bg_buttonMain").Position(), f.Get("b_shop").Position());
  }
  ShopPage f;
  f.Tap("b_buyMoney");
  // A video for gems, on screen.
  const Vec3 at = f.Get("shopGemVideo").Position();
  const Vec3 menu = f.Get("Menu").Position();
  EXPECT_LT(std::abs(at.x - menu.x), 8);
  EXPECT_LT(std::abs(at.y - menu.y), 4.5f);
  const int gems = f.profile->GetInt("gem");
  f.Tap("shopGemVideo/b_buyGood");
  f.Frames(3);  // the local ads service pays at once

  EXPECT_EQ(f.profile->GetInt("gem"), gems + f.Get<shopGood>("shopGemVideo/b_buyGood").amount);
  EXPECT_NE(ToastText(*f.world).find("gems"), std::string::npos) << ToastText(*f.world);
  // The daily gem chest is one press away.
  f.Tap("gemOffers/b_gemOffers");
  EXPECT_EQ(f.Get("ShopMenu").LocalPosition().y, 100) << "the chests page";
  EXPECT_TRUE(f.Find("dailyGemChest"));
}

// What a press may change, as one text: where every shown object stands, its tag, the
// profile, the reports, the message showing, the volume and the scene.
std::string Everything(MenuWorld& f) {
  std::string out;
  for (GameObject* o : f.world->AllObjects()) {
    if (!o->ActiveInHierarchy()) continue;
    const Vec3 p = o->Position();
    out += fmt::format("{} {} {:.2f} {:.2f}\n", o->Path(), o->Tag(), p.x, p.y);
    if (auto* t = o->GetComponent<TextMesh>()) out += t->text + "\n";
  }
  out += Stocks(*f.profile);
  out += fmt::format("{} reports, said \"{}\", volume {}, scene {}\n", f.written.size(), ToastText(*f.world),
                     MasterVolume(*f.world), f.world->ActiveSceneName());
  return out;
}

// A press on every control of the menu does something the player can see or keep: no button
// leads nowhere. A choice already chosen (the page or kind shown at the start) is pressed
// after another of its row; the item details' controls, once an item is selected (they are
// out of view before).
TEST(ShopPages, EveryControlOfTheMenuDoesSomething) {
  std::vector<std::string> controls;
  {
    ShopPage f;
    for (GameObject* o : f.world->AllObjects())
      // The settings panel's rows turn the desktop's settings, which this menu runs without; their
      // presses are tried with them (menu_settings_panel_test.cpp).
      if (o->ActiveInHierarchy() && o->Tag() == "Button" && o->GetComponent<Collider2D>() &&
          o->Path().find("settingsPanel/") == std::string::npos)
        controls.push_back(o->Path());
  }
  ASSERT_GT(controls.size(), 40u);
  // The presses before: to the control's screen, and off a choice already chosen.
  const std::map<std::string, std::vector<const char*>> before = {{"b_story", {"b_shop"}},
                                                                  {"b_1v1", {"b_online", "b_5players"}},
                                                                  {"b_offerDay", {"b_shop", "b_chests"}},
                                                                  {"b_chests", {"b_shop"}},
                                                                  {"b_resources", {"b_shop"}},
                                                                  {"b_other", {"b_shop"}},
                                                                  {"b_weapons", {"b_items", "b_character"}}};
  std::vector<std::string> idle;
  for (const std::string& path : controls) {
    ShopPage f;
    ObjectRef control = f.world->FindPath(path);
    if (!control) continue;  // a control another press took away (the chest windows')
    const std::string name = control->Name();
    if (auto taps = before.find(name); taps != before.end())
      for (const char* tap : taps->second) f.Tap(tap);
    if (name == "b_upgrade" || name == "b_delete" || name == "b_equip") {
      f.menu().AddWeaponItem(2);
      f.Tap("b_items");
      f.Tap(f.Get("itemsView").Children().back()->Path());
    }
    const std::string was = Everything(f);
    f.TapAt(control->GetComponent<Collider2D>()->WorldCenter());
    f.Frames(2);
    if (Everything(f) == was) idle.push_back(path);
    // Nothing in view says that what was opened comes later.
    const Vec3 eye = f.Get("Main Camera").Position();
    for (GameObject* o : f.world->AllObjects()) {
      auto* t = o->GetComponent<TextMesh>();
      if (t && o->ActiveInHierarchy() && std::abs(o->Position().x - eye.x) < 9 &&
          std::abs(o->Position().y - eye.y) < 5) {
        EXPECT_EQ(t->text.find("later"), std::string::npos) << "after " << path << ": \"" << t->text << "\"";
      }
    }
  }
  EXPECT_TRUE(idle.empty()) << fmt::format("{}", fmt::join(idle, "\n"));
}

// Every text of every scene and template, as the files hold them.
TEST(ShopPages, NoTextAnywhereSaysAPageComesLater) {
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(TF_DATA_DIR)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    ++files;
    for (const char* later : {"later version", "следующей версии", "coming soon"})
      EXPECT_EQ(text.find(later), std::string::npos) << e.path() << " says \"" << later << "\"";
  }
  EXPECT_GT(files, 20);
}

}  // namespace
}  // namespace tf::test

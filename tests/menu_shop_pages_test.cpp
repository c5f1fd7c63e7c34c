// The shop's resources and other pages in the game's menu scene: every good pays and gives in
// the frame it is bought and is refused, leaving every stock as it was, when the player is
// short; "no ads" bought stays bought whatever the battles write; the "+" beside the gems and
// every tab lead to pages with something to do, and no page anywhere says it comes later.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "MenuFixture.h"
#include "economy/ShopGoods.h"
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
  for (const auto& e : p.Entries())
    out += e.key + "=" + (e.isInt ? std::to_string(e.intValue) : e.stringValue) + "\n";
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
  for (const char* page : {"shopResources", "shopOther"}) {
    ShopPage f;
    const auto goods = PaidGoods(f, page);
    ASSERT_GE(goods.size(), page == std::string("shopResources") ? 12u : 1u) << page;
    for (shopGood* g : goods) {
      const std::string good = g->good;
      SCOPED_TRACE(std::string(page) + ": " + good);
      ASSERT_TRUE(g->priceGold > 0 || g->priceGems > 0) << "priced in the scene";
      // One short of the price: nothing is paid, nothing is given, the player is told.
      f.profile->SetInt("gold", std::max(0, g->priceGold - (g->priceGold > 0 ? 1 : 0)));
      f.profile->SetInt("gem", std::max(0, g->priceGems - (g->priceGems > 0 ? 1 : 0)));
      f.profile->SetInt(good, 0);
      const std::string before = Stocks(*f.profile);
      f.Show(page == std::string("shopResources") ? "b_resources" : "b_other");
      f.TapAt(g->Object().GetComponent<Collider2D>()->WorldCenter());
      EXPECT_EQ(Stocks(*f.profile), before);
      EXPECT_EQ(ToastText(*f.world), g->priceGems > 0 ? kShortOfGems.en : kShortOfGold.en);
      // Exactly the price: the stocks fall by it and the good comes in the same frame.
      f.profile->SetInt("gold", g->priceGold);
      f.profile->SetInt("gem", g->priceGems);
      f.Show(page == std::string("shopResources") ? "b_resources" : "b_other");
      f.TapAt(g->Object().GetComponent<Collider2D>()->WorldCenter());
      EXPECT_EQ(f.profile->GetInt("gold"), 0);
      EXPECT_EQ(f.profile->GetInt("gem"), 0);
      EXPECT_EQ(f.profile->GetInt(good), g->once ? 1 : g->amount);
      EXPECT_EQ(f.Label("t_gold"), "0");
      EXPECT_EQ(f.Label("t_gem"), "0");
      EXPECT_NE(ToastText(*f.world).find("Bought"), std::string::npos) << ToastText(*f.world);
    }
  }
}

TEST(ShopPages, NoAdsBoughtStaysBoughtThroughTheBattlesThatTurnAdsOn) {
  ShopPage f;
  f.profile->SetInt("noads", 0);
  f.NewWorld();
  f.MakeAds();
  f.OpenMenu();
  f.Frames(1);
  ASSERT_TRUE(f.ads->BannerShown());
  shopGood* noAds = PaidGoods(f, "shopOther").front();
  ASSERT_EQ(noAds->good, "noadsBought");
  f.profile->SetInt("gem", noAds->priceGems);
  f.Show("b_other");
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
  // A later run: the dispatcher starts without a banner.
  f.NewWorld();
  f.MakeAds();
  f.OpenMenu();
  f.Frames(1);
  EXPECT_FALSE(f.ads->BannerShown());
  EXPECT_EQ(PaidGoods(f, "shopOther").front()->Object().Tag(), "Untagged") << "shown as owned";
}

TEST(ShopPages, ThePlusBesideTheGemsOpensWhatGivesGems) {
  ShopPage f;
  f.Tap("b_buyMoney");
  EXPECT_EQ(f.Get("Menu").Position().x, Menu::kShopScreen);
  EXPECT_EQ(f.Get("ShopMenu").LocalPosition().y, 200) << "the resources page";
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

// The days of the main menu, played in the game's menu scene with a fixed clock: the daily
// reward window, the shop's free and priced chest offers, and the reward calendar over twelve
// days with its chests on days 5 and 10.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "economy/dailyRewardOnButton.h"
#include "economy/weeklyReward.h"
#include "platform/draw/Render.h"
#include "platform/physics/Physics.h"
#include "platform/scene/FieldByName.h"

namespace tf::test {
namespace {

// The chest window's component belongs to the chests' screen; where that is not part of the
// build, a stand-in with the two fields the daily features set takes its name.
class ChestAnimOpen : public Component {
 public:
  int chestType = 0;
  int chestAmount = 0;
  TF_COMPONENT(ChestAnimOpen, chestType, chestAmount)
};

LocalDateTime Day(int year, int month, int day) { return {year, month, day, 10, 0, 0}; }

// The menu of a returning player (not the first start) on the given date, with a chest window
// template "testChest" that every chest offer and the calendar open.
class DailyMenu : public ::testing::Test {
 protected:
  DailyMenu() {
    if (!f.registry.Find("ChestAnimOpen")) f.registry.Register<ChestAnimOpen>();
    f.dayTaken = false;
    f.ArmProfile("3");
    f.profile->SetInt("firstStart", 1);
  }
  void Open(LocalDateTime date) {
    f.services.clock.SetFixed(date);
    f.OpenMenu();
    f.Load(R"({"objects": [{"name": "testChest", "position": [0, 5000, 0], "components": [
                {"type": "ChestAnimOpen", "chestAmount": 77}]}]})");
    chestTemplate = f.Find("testChest");
    for (const char* holder : {"dailyWeaponChest", "dailyResourceChest", "dailyRunesChest", "dailyGemChest",
                               "offerResources", "offerRunes", "offerWeapon"})
      if (f.Find(holder) && f.Get(holder).FindChild("b_shopItem")) Offer(holder).ChestOpen = chestTemplate;
    if (ObjectRef week = f.Find("WeekReward")) f.Get<weeklyReward>("WeekReward").ChestOpen = chestTemplate;
    f.Frames(1);
  }
  dailyRewardOnButton& Offer(std::string_view holder) {
    ObjectRef button = f.Get(holder).FindChild("b_shopItem");
    return World::RequireOn<dailyRewardOnButton>(*button);
  }
  bool OfferShown(std::string_view holder) {
    ObjectRef h = f.Find(holder);
    return h && h->FindChild("b_shopItem") && !h->FindChild("b_shopItem")->BeingRemoved();
  }
  void TapOffer(std::string_view holder) {
    ObjectRef button = f.Get(holder).FindChild("b_shopItem");
    f.TapAt(World::RequireOn<BoxCollider2D>(*button).WorldCenter());
  }
  // Chest windows opened so far, with their type and amount: copies that carry a chest
  // component, whoever made them (the menu's chest screen, or the feature itself without one).
  std::vector<std::pair<int, int>> Chests() {
    std::vector<std::pair<int, int>> out;
    for (GameObject* o : f.world->AllObjects()) {
      Component* c = o->GetComponentByTypeName("ChestAnimOpen");
      if (!c || o->BeingRemoved() || !o->Name().ends_with("(Clone)")) continue;
      out.push_back({*FieldByName<int>(*c, "chestType"), *FieldByName<int>(*c, "chestAmount")});
    }
    return out;
  }
  Color CellColour(int day) { return f.Get<SpriteRenderer>("d" + std::to_string(day)).color; }

  MenuWorld f;
  ObjectRef chestTemplate;
};

// --- the daily reward -------------------------------------------------------------------

struct DailyCase {
  const char* what;
  int storedDay;  // "dailyRew5" before the visit
  LocalDateTime date;
  bool grants;
};

TEST_F(DailyMenu, TheDailyRewardPaysOnceADayOfTheMonth) {
  const DailyCase cases[] = {
      {"a fresh profile", 0, Day(2026, 2, 3), true},
      {"the next day", 17, Day(2026, 2, 18), true},
      {"the same day number a month later", 17, Day(2026, 3, 17), false},
      {"the same day", 17, Day(2026, 2, 17), false},
  };
  for (const DailyCase& c : cases) {
    SCOPED_TRACE(c.what);
    f.profile->SetInt("dailyRew5", c.storedDay);
    f.profile->SetInt("gem", 0);
    Open(c.date);
    EXPECT_EQ(f.profile->GetInt("gem"), c.grants ? 25 : 0);
    EXPECT_EQ(f.profile->GetInt("dailyRew5"), c.grants ? c.date.day : c.storedDay);
    f.Frames(1);
    ObjectRef window = f.Find("DailyReward");
    EXPECT_EQ(bool(window), c.grants);
    if (window) {
      EXPECT_EQ(window->Position(), (Vec3{0, 0, 0})) << "in view";
    }
  }
}

TEST_F(DailyMenu, TheSecondVisitOfADayFindsTheWindowGoneAndTheGrantStands) {
  Open(Day(2026, 2, 3));
  const int gold = f.profile->GetInt("gold");
  EXPECT_GE(gold, 4000);
  EXPECT_LE(gold, 8000);
  f.Tap("b_destroyParent2");  // the window's own close control
  EXPECT_FALSE(f.Find("DailyReward"));
  Open(Day(2026, 2, 3));
  EXPECT_EQ(f.profile->GetInt("gold"), gold);
  EXPECT_EQ(f.profile->GetInt("gem"), 25);
  EXPECT_FALSE(f.Find("DailyReward"));
}

// --- the shop's offers ------------------------------------------------------------------

TEST_F(DailyMenu, AFreeOfferIsTakenOnceADayForAWatchedVideo) {
  f.TakeTodaysRewards();
  Open(Day(2026, 2, 3));
  ASSERT_TRUE(OfferShown("dailyRunesChest"));
  TapOffer("dailyRunesChest");  // the video plays and pays at once
  f.Frames(1);                  // the button learns of it
  EXPECT_EQ(Chests(), (std::vector<std::pair<int, int>>{{2, 5}})) << "a chest of five of each rune";
  EXPECT_EQ(f.profile->GetInt("dailyRunesChest"), 3);
  EXPECT_EQ(f.Count("Reward dailyRunesChest"), 1);
  f.Frames(1);
  EXPECT_FALSE(OfferShown("dailyRunesChest"));
  EXPECT_TRUE(OfferShown("dailyGemChest")) << "the other offers stay";

  struct Visit {
    const char* what;
    LocalDateTime date;
    bool shown;
  } visits[] = {{"the same day", Day(2026, 2, 3), false},
                {"the same day number a month later", Day(2026, 3, 3), false},
                {"the next day", Day(2026, 3, 4), true}};
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.what);
    f.TakeTodaysRewards();
    Open(v.date);
    EXPECT_EQ(OfferShown("dailyRunesChest"), v.shown);
    EXPECT_TRUE(OfferShown("dailyWeaponChest"));
  }
}

TEST(DailyOffers, AFreeOfferWhoseVideoDoesNotLoadStaysAndCanBeTriedAgain) {
  AdsSettings none = TestAdsSettings();
  none.fillRate = 0;
  MenuWorld f(none);
  f.ArmProfile("3");
  f.profile->SetInt("firstStart", 1);
  f.OpenMenu();
  f.Frames(2);
  for (int attempt = 0; attempt < 2; ++attempt) {
    ObjectRef button = f.Get("dailyGemChest").FindChild("b_shopItem");
    f.TapAt(World::RequireOn<BoxCollider2D>(*button).WorldCenter());
    f.Frames(2);
    EXPECT_TRUE(f.Get("dailyGemChest").FindChild("b_shopItem")) << attempt;
    EXPECT_EQ(f.profile->GetInt("dailyGemChest"), 0);
  }
}

TEST_F(DailyMenu, APricedOfferPaysWithExactlyItsPriceAndNotWithLess) {
  f.TakeTodaysRewards();
  Open(Day(2026, 2, 3));
  dailyRewardOnButton& offer = Offer("offerResources");
  ASSERT_EQ(offer.priceGems, 20);
  EXPECT_EQ(f.Label("t_priceWeap"), "20") << "the first priced offer shows its price";

  f.profile->SetInt("gem", 19);
  TapOffer("offerResources");
  EXPECT_TRUE(Chests().empty());
  EXPECT_EQ(f.profile->GetInt("gem"), 19);

  f.profile->SetInt("gem", 20);
  TapOffer("offerResources");
  EXPECT_EQ(Chests(), (std::vector<std::pair<int, int>>{{1, 250}}));
  EXPECT_EQ(f.profile->GetInt("gem"), 0);
  EXPECT_EQ(f.Label("t_gem"), "0");
  f.profile->SetInt("gem", 40);
  TapOffer("offerResources");
  EXPECT_EQ(Chests().size(), 2u) << "a priced offer can be taken again";
  EXPECT_EQ(f.profile->GetInt("gem"), 20);
  EXPECT_TRUE(OfferShown("offerResources"));
}

// The shop's chests page holds one container "shop_offers", and in it the chest offers alone.
TEST_F(DailyMenu, TheChestOffersFillTheShopsChestsPage) {
  f.TakeTodaysRewards();
  Open(Day(2026, 2, 3));
  int containers = 0;
  for (GameObject* o : f.world->AllObjects()) containers += o->Name() == "shop_offers";
  EXPECT_EQ(containers, 1);
  GameObject& offers = f.Get("shopOffers");
  ASSERT_NE(offers.ParentPtr(), nullptr);
  EXPECT_EQ(offers.ParentPtr()->Name(), "shop_offers");
  GameObject* page = offers.ParentPtr()->ParentPtr();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Children().size(), 1u) << "the page's title and its later-version note are gone";
  f.Tap("b_shop");
  f.Tap("b_chests");
  EXPECT_EQ(f.Get("ShopMenu").LocalPosition(), (Vec3{0, 100, 0}));
  for (const char* free : {"dailyWeaponChest", "dailyResourceChest", "dailyRunesChest", "dailyGemChest"})
    EXPECT_EQ(Offer(free).startedPosLocal.x, 0) << free << ": the offer's signal needs x = 0 at rest";
}

// Where the menu has its chest screen, an offer's chest goes there by message.
class ChestMessages : public Component {
 public:
  TF_COMPONENT(ChestMessages)
  static void Messages(auto& type) { type.Message("OpenChest", &ChestMessages::OpenChest); }
  void OpenChest(const std::string& typeAndAmount) { heard.push_back(typeAndAmount); }
  static inline std::vector<std::string> heard;
};

TEST(DailyOffers, WhereTheMenuHasItsChestScreenTheChestGoesThereByMessage) {
  MenuWorld f;
  f.registry.Register<ChestMessages>();
  ChestMessages::heard.clear();
  f.profile->SetInt("gem", 50);
  f.Load(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Menu"},
    {"name": "_MenuChests", "components": [{"type": "ChestMessages"}]},
    {"name": "window"},
    {"name": "offer", "children": [{"name": "b_shopItem", "components": [{"type": "dailyRewardOnButton",
      "prefsName": "shopBuyRunes", "ChestOpen": "window", "chestType": 2, "chestAmount": 15, "priceGems": 30}],
      "children": [{"name": "t_priceWeap", "components": [{"type": "TextMesh"}]}]}]},
    {"name": "WeekReward", "position": [0, -3000, 0], "components": [{"type": "weeklyReward", "ChestOpen": "window",
      "dailyReward": "window", "day": 10}]}]})");
  // Before the first frames: the calendar's own would look for its day cells.
  f.world->SendMessage(f.Get("offer").FindChild("b_shopItem"), "ButtonPress");
  f.Get<weeklyReward>("WeekReward").GetRewards();
  EXPECT_EQ(ChestMessages::heard, (std::vector<std::string>{"2;15", "-110"}));
  EXPECT_EQ(f.profile->GetInt("gem"), 20);
}

// --- the reward calendar ----------------------------------------------------------------

TEST_F(DailyMenu, TheCalendarStepsElevenDaysThenStartsAgainWithChestsOnDaysFiveAndTen) {
  const Color yellow{1, 1, 0, 1}, green{0, 1, 0, 1};
  std::vector<int> seen;
  for (int date = 1; date <= 12; ++date) {
    SCOPED_TRACE(fmt::format("date {}", date));
    f.profile->SetInt("dailyRew5", date);  // the daily window taken: the calendar alone
    const int gems = f.profile->GetInt("gem");
    Open(Day(2026, 3, date));
    const int day = f.Get<weeklyReward>("WeekReward").day;
    seen.push_back(day);
    EXPECT_EQ(f.profile->GetInt("dayNum2"), day);
    EXPECT_EQ(f.Get("daySelecter").Position(), f.Get("d" + std::to_string(day)).Position());
    EXPECT_EQ(CellColour(day), green);
    for (int past = 1; past < day && past <= 9; ++past) EXPECT_EQ(CellColour(past), yellow) << past;
    if (day == 11) {
      EXPECT_NE(CellColour(10), yellow) << "past cells are painted up to d9 only";
    }

    f.Tap("b_getRewards");
    EXPECT_FALSE(f.Find("WeekReward")) << "collected: the calendar closes";
    if (day == 5 || day == 10) {
      auto chests = Chests();
      ASSERT_EQ(chests.size(), 1u);
      EXPECT_EQ(chests[0].first, -100 - day);
      // The calendar leaves the amount as the chest window has it.
      if (!f.Find("_MenuChests")) {
        EXPECT_EQ(chests[0].second, 77);
      }
      EXPECT_EQ(f.profile->GetInt("gem"), gems);
    } else {
      EXPECT_TRUE(Chests().empty());
      EXPECT_TRUE(f.Find("dailyRewardPanel(Clone)"));
      EXPECT_EQ(f.profile->GetInt("gem"), gems + 25) << "the daily bundle";
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1}));
}

TEST_F(DailyMenu, ACalendarLeftUncollectedIsLostForTheDayAndSkippedDaysDoNotReset) {
  f.profile->SetInt("dailyRew5", 10);
  f.profile->SetInt("dayNum2", 4);
  Open(Day(2026, 3, 10));
  EXPECT_EQ(f.Get<weeklyReward>("WeekReward").day, 5);
  const int gems = f.profile->GetInt("gem");
  Open(Day(2026, 3, 10));  // back the same day without collecting
  EXPECT_FALSE(f.Find("WeekReward"));
  EXPECT_EQ(f.profile->GetInt("gem"), gems);
  f.profile->SetInt("dailyRew5", 20);
  Open(Day(2026, 3, 20));  // ten days later
  EXPECT_EQ(f.Get<weeklyReward>("WeekReward").day, 6);
}

TEST(DailyFirstStart, TheFirstStartShowsNoCalendarAndDoesNotAdvanceIt) {
  MenuWorld f;
  f.dayTaken = false;
  f.OpenMenu();
  f.Frames(2);
  EXPECT_FALSE(f.Find("WeekReward"));
  EXPECT_EQ(f.profile->GetInt("dayNum2"), 0);
  EXPECT_EQ(f.profile->GetInt("weekDay4"), 0) << "the next visit, that same day, shows day 1";
  EXPECT_TRUE(f.Find("DailyReward")) << "the daily reward does show";
  f.OpenMenu();
  f.Frames(1);
  EXPECT_EQ(f.Get<weeklyReward>("WeekReward").day, 1);
}

}  // namespace
}  // namespace tf::test

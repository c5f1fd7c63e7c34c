// What the player pays for and what it buys, as the profile file holds them: the wheel's paid
// and free spins, the shop's paid and free chests and the calendar's chest day, stopped at
// every frame from the tap through the whole animation. The file after a frame's commit is
// what a kill, a crash or a quit at that moment leaves, so after each frame it holds both the
// price and the prize, or neither. Also: a chest window closed before it opens keeps what it
// held, an offer opens its own chest window where the menu has no chest screen, a run quit
// with Esc Esc in the middle of a spin keeps both, and with no weapon item number left nothing
// that would buy a weapon is paid.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

#include "ItemsFixture.h"
#include "MenuFixture.h"
#include "economy/ChestAnimOpen.h"
#include "economy/Crafting.h"
#include "economy/dailyRewardOnButton.h"
#include "platform/base/Log.h"
#include "profile/WeaponItems.h"
#include "support/RunExe.h"
#include "support/TempDir.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

// The menu world on a profile file in a folder of its own.
struct PaidMenu : MenuWorld {
  explicit PaidMenu(const std::string& name) : dir("pay-" + name) {
    ProfileStore::OpenResult opened = ProfileStore::Open(dir / "p.db");
    EXPECT_EQ(opened.notice, "");
    profile = std::move(opened.store);
    services.profile = profile.get();
    profile->SetInt("firstStart", 1);
    ArmProfile("3");
  }
  ~PaidMenu() {
    world.reset();
    profile.reset();
  }
  // The profile as the file holds it after the last commit.
  std::unique_ptr<ProfileStore> Stored() {
    ProfileStore::ReadResult r = ProfileStore::ReadOnly(dir / "p.db");
    EXPECT_TRUE(r.store) << r.error;
    return std::move(r.store);
  }
  // A tap on the shop offer sold under `prefsName`, on the shop's chests page.
  void TapOffer(std::string_view prefsName) {
    Tap("b_shop");
    Tap("b_chests");
    for (GameObject* o : world->AllObjects())
      if (auto* offer = o->GetComponent<dailyRewardOnButton>();
          offer && offer->prefsName == prefsName && o->ActiveInHierarchy())
        return TapAt(o->GetComponent<Collider2D>()->WorldCenter());
    ADD_FAILURE() << "no offer " << prefsName;
  }
  support::TempDir dir;
};

int Sum(const ProfileStore& p, std::initializer_list<const char*> keys) {
  int n = 0;
  for (const char* k : keys) n += p.GetInt(k);
  return n;
}
// What the wheel can give, weighed so that each prize moves the total.
int WheelPrizes(const ProfileStore& p) {
  return Sum(p, {"wood", "iron", "lava", "rock", "diamond", "powder"}) + p.GetInt("scrollUpgrade") * 1000 +
         p.GetInt("gold") * 10;
}
bool SameEntries(const std::vector<ProfileStore::Entry>& a, const std::vector<ProfileStore::Entry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.key == y.key && x.isInt == y.isInt && x.intValue == y.intValue && x.stringValue == y.stringValue;
  });
}
size_t ItemCount(const ProfileStore& p) { return items::SplitList(p.GetString("items")).size(); }

struct Purchase {
  const char* name;
  std::function<void(PaidMenu&)> before;  // the profile before the menu opens
  std::function<void(PaidMenu&)> buy;     // the taps that pay
  // Whether the stored profile holds the price and the prize, against the one before the taps.
  std::function<bool(const ProfileStore&was, const ProfileStore&now)> paid, got;
};

const Purchase kPurchases[] = {
    {"paid spin",
     [](PaidMenu& f) {
       f.profile->SetString("spine", "99123123595959");  // no free spin for a long time
       f.profile->SetInt("gem", 12);
     },
     [](PaidMenu& f) { f.Tap("b_spin"); }, [](auto&, auto& now) { return now.GetInt("gem") == 0; },
     [](auto& was, auto& now) { return WheelPrizes(now) > WheelPrizes(was); }},
    {"free spin", [](PaidMenu&) {}, [](PaidMenu& f) { f.Tap("b_freeSpin"); },
     [](auto& was, auto& now) { return now.GetString("spine") != was.GetString("spine"); },
     [](auto& was, auto& now) { return WheelPrizes(now) > WheelPrizes(was); }},
    {"the 60-gem weapon offer", [](PaidMenu& f) { f.profile->SetInt("gem", 60); },
     [](PaidMenu& f) { f.TapOffer("shopBuyWeapon"); }, [](auto&, auto& now) { return now.GetInt("gem") == 0; },
     [](auto& was, auto& now) { return ItemCount(now) == ItemCount(was) + 1; }},
    {"the 20-gem resource offer", [](PaidMenu& f) { f.profile->SetInt("gem", 20); },
     [](PaidMenu& f) { f.TapOffer("shopBuyResources"); }, [](auto&, auto& now) { return now.GetInt("gem") == 0; },
     [](auto& was, auto& now) { return now.GetInt("wood") > was.GetInt("wood"); }},
    {"the free gem chest, paid by a video", [](PaidMenu&) {}, [](PaidMenu& f) { f.TapOffer("dailyGemChest"); },
     [](auto&, auto& now) { return now.GetInt("dailyGemChest") != 0; },
     [](auto& was, auto& now) { return now.GetInt("gem") == was.GetInt("gem") + 40; }},
    {"the calendar's fifth day",
     [](PaidMenu& f) {
       f.dayTaken = false;
       f.profile->SetInt("dailyRew5", f.services.clock.DayOfMonth());  // only the calendar shows
       f.profile->SetInt("dayNum2", 4);
     },
     [](PaidMenu& f) { f.Tap("b_getRewards"); }, [](auto&, auto& now) { return now.GetInt("dayNum2") == 5; },
     [](auto& was, auto& now) { return ItemCount(now) == ItemCount(was) + 1; }},
};

TEST(PriceAndPrize, AStopAtAnyFrameOfTheAnimationLeavesBothOrNeither) {
  for (const Purchase& c : kPurchases) {
    SCOPED_TRACE(c.name);
    PaidMenu f(std::to_string(&c - kPurchases));
    c.before(f);
    f.OpenMenu();
    f.Frames(1);
    const std::unique_ptr<ProfileStore> was = f.Stored();
    c.buy(f);
    // Every frame through the wheel's 2.5 s, the chest's 1.5 s and a video's few frames. The
    // file is read again after each frame that changed the profile (the others commit nothing).
    std::vector<ProfileStore::Entry> last;
    for (int frame = 0; frame < 160; ++frame) {
      if (std::vector<ProfileStore::Entry> entries = f.profile->Entries(); !SameEntries(entries, last)) {
        last = std::move(entries);
        const std::unique_ptr<ProfileStore> now = f.Stored();
        const bool paid = c.paid(*was, *now), got = c.got(*was, *now);
        EXPECT_EQ(paid, got) << "stopped after frame " << frame << " of the animation";
        if (paid != got) break;
      }
      f.Frames(1);
    }
    const std::unique_ptr<ProfileStore> end = f.Stored();
    EXPECT_TRUE(c.paid(*was, *end)) << "it was bought";
    EXPECT_TRUE(c.got(*was, *end)) << "and it was granted once";
  }
}

TEST(PriceAndPrize, AChestWindowClosedBeforeItOpensKeepsWhatItHeld) {
  for (int which : {2, 5}) {  // the 60-gem weapon offer, the calendar's fifth day
    const Purchase& c = kPurchases[which];
    SCOPED_TRACE(c.name);
    PaidMenu f("closed" + std::to_string(which));
    c.before(f);
    f.OpenMenu();
    f.Frames(1);
    const std::unique_ptr<ProfileStore> was = f.Stored();
    c.buy(f);
    ASSERT_TRUE(f.Find("ChestOpenMenu(Clone)")) << "the chest window is open";
    f.Tap("b_destroyParent");
    f.Frames(1);
    EXPECT_FALSE(f.Find("ChestOpenMenu(Clone)")) << "and closed before it opened";
    f.Frames(120);
    const std::unique_ptr<ProfileStore> end = f.Stored();
    EXPECT_TRUE(c.paid(*was, *end));
    EXPECT_TRUE(c.got(*was, *end)) << "the weapon is in the inventory";
    const std::string number = std::to_string(end->GetInt("lastItem"));
    EXPECT_TRUE(f.world->FindPath("itemsView/" + number)) << "and in the menu's grid";
  }
}

TEST(PriceAndPrize, AnOfferOpensItsOwnChestWindowWhereTheMenuHasNoChestScreen) {
  PaidMenu f("fallback");
  f.profile->SetInt("gem", 20);
  f.OpenMenu();
  f.Frames(1);
  f.world->Destroy(f.Get("_MenuChests").Ref());
  f.Frames(1);
  const int wood = f.profile->GetInt("wood");
  f.TapOffer("shopBuyResources");
  EXPECT_EQ(f.profile->GetInt("gem"), 0);
  EXPECT_GT(f.profile->GetInt("wood"), wood) << "granted with the price";
  f.Frames(120);
  GameObject* window = nullptr;
  for (GameObject* o : f.world->AllObjects())
    if (o->GetComponent<ChestAnimOpen>() && o->ActiveInHierarchy()) window = o;
  ASSERT_TRUE(window) << "the offer's own chest window";
  EXPECT_TRUE(window->GetComponent<ChestAnimOpen>()->GetResorces->ActiveSelf()) << "opened, showing the grant";
}

TEST(PriceAndPrize, AQuitInTheMiddleOfASpinKeepsThePriceAndThePrize) {
  const support::TempDir dir("pay-quit");
  const std::string profile = " --profile " + (dir / "p.db").string();
  const std::string run = "--headless --scene MainMenu --seed 4 --clock 2026-02-03T09:07:30" + profile +
                          " --analytics " + (dir / "a.jsonl").string();
  // What the wheel can give, as the file holds it.
  auto prizes = [&] {
    ProfileStore::ReadResult r = ProfileStore::ReadOnly(dir / "p.db");
    EXPECT_TRUE(r.store) << r.error;
    return r.store ? WheelPrizes(*r.store) : 0;
  };
  ASSERT_EQ(support::RunExe(run + " --frames 2").status, 0);  // a new player, who has a free spin
  const int before = prizes();
  // The back key twice asks to quit and quits, half a second into the turn.
  std::ofstream(dir / "in.txt") << "3 tapobj b_spinMenu\n5 tapobj b_freeSpin\n35 key escape\n37 key escape\n";
  const support::ExeResult quit = support::RunExe(run + " --frames 300 --input " + (dir / "in.txt").string());
  EXPECT_EQ(quit.status, 0) << quit.output;
  const int after = prizes();
  EXPECT_NE(support::RunExe("profile get spine" + profile).output, "26020309073007\n") << "the free spin is used";
  EXPECT_GT(after, before) << "and its prize is kept";
}

// --- no item number left ---

bool LoggedAStopNamingTheCounter() {
  for (const std::string& line : RecentLog())
    if (line.find("stopped: key \"lastItem\" holds 2147483647") != std::string::npos) return true;
  return false;
}

TEST(PriceAndPrize, WithNoItemNumberLeftNothingThatBuysAWeaponIsPaid) {
  struct Case {
    const char* name;
    int gems;  // the player's gems
    std::function<void(PaidMenu&)> buy;
  };
  const Case cases[] = {
      {"the weapon shop, tapped twice", 5000,
       [](PaidMenu& f) {
         f.Tap("b_shop");
         for (int i = 0; i < 2; ++i)
           f.TapAt(f.Get("weaponSlot1").FindChild("b_buyWeap")->GetComponent<Collider2D>()->WorldCenter());
       }},
      {"the 60-gem weapon offer, tapped twice", 60,
       [](PaidMenu& f) {
         for (int i = 0; i < 2; ++i) f.TapOffer("shopBuyWeapon");
       }},
      {"the free weapon offer", 0,
       [](PaidMenu& f) {
         f.TapOffer("dailyWeaponChest");
         f.Frames(30);  // a video would have played and paid by now
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearRecentLog();
    PaidMenu f("limit" + std::to_string(&c - cases));
    f.profile->SetInt("lastItem", std::numeric_limits<int>::max());
    f.profile->SetInt("gem", c.gems);
    f.OpenMenu();
    f.Frames(1);
    const std::string items = f.profile->GetString("items");
    c.buy(f);
    f.Frames(120);
    EXPECT_EQ(f.profile->GetInt("gem"), c.gems) << "no gems taken";
    EXPECT_EQ(f.profile->GetInt("dailyWeaponChest"), 0) << "the free offer is not used up";
    EXPECT_EQ(f.profile->GetString("items"), items);
    EXPECT_FALSE(f.Find("ChestOpenMenu(Clone)")) << "no empty chest shown";
    EXPECT_TRUE(LoggedAStopNamingTheCounter());
  }
}

TEST(PriceAndPrize, WithNoItemNumberLeftTheCalendarKeepsItsChestDayTheCodeStaysAndCraftingTakesNothing) {
  {
    SCOPED_TRACE("the calendar's fifth day");
    ClearRecentLog();
    PaidMenu f("limit-calendar");
    kPurchases[5].before(f);
    f.profile->SetInt("lastItem", std::numeric_limits<int>::max());
    f.OpenMenu();
    f.Frames(1);
    f.Tap("b_getRewards");
    f.Frames(1);
    EXPECT_FALSE(f.Find("ChestOpenMenu(Clone)"));
    EXPECT_TRUE(f.Find("WeekReward")) << "the calendar stays with its chest";
    EXPECT_TRUE(LoggedAStopNamingTheCounter());
  }
  {
    SCOPED_TRACE("the weapon code");
    ClearRecentLog();
    PaidMenu f("limit-code");
    f.profile->SetInt("lastItem", std::numeric_limits<int>::max());
    f.OpenMenu();
    f.Frames(1);
    f.Type("InputField2", "quokkabonus42");
    EXPECT_EQ(f.profile->GetInt("quokkabonus42"), 0) << "not used up";
    EXPECT_TRUE(LoggedAStopNamingTheCounter());
  }
  {
    SCOPED_TRACE("crafting a weapon");
    ClearRecentLog();
    ItemsWorld f;
    f.Give({Plain(1)});
    f.profile->SetInt("lastItem", std::numeric_limits<int>::max());
    f.OpenItems();
    f.Tap("b_craft");
    auto& recipe = f.Get<craftItem>("recipe_3");
    recipe.wood = recipe.iron = recipe.rock = recipe.powder = recipe.lava = recipe.diamond = 1;
    recipe.gold = recipe.gem = 1;
    for (const char* k : {"wood", "iron", "rock", "powder", "lava", "diamond", "gold", "gem"}) f.profile->SetInt(k, 10);
    recipe.UpdateResourceView();
    f.Frames(1);
    f.Tap("b_craftItem");
    for (const char* k : {"wood", "iron", "rock", "powder", "lava", "diamond", "gold", "gem"})
      EXPECT_EQ(f.I(k), 10) << k << ": nothing taken";
    EXPECT_EQ(f.profile->GetString("items"), "1");
    EXPECT_TRUE(LoggedAStopNamingTheCounter());
  }
}

}  // namespace
}  // namespace tf::test

// What the player pays for and what it buys, as the profile file holds them: the wheel's paid
// and free spins, the shop's paid and free chests and the calendar's chest day, stopped at
// every frame from the tap through the whole animation. The file after a frame's commit is
// what a kill, a crash or a quit at that moment leaves, so after each frame it holds both the
// price and the prize, or neither. Also: a chest window closed before it opens keeps what it
// held, and a run quit with Esc Esc in the middle of a spin keeps both.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "MenuFixture.h"
#include "economy/dailyRewardOnButton.h"
#include "profile/WeaponItems.h"
#include "support/RunExe.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

// The menu world on a profile file in a folder of its own.
struct PaidMenu : MenuWorld {
  explicit PaidMenu(const std::string& name) {
    dir = fs::temp_directory_path() / fmt::format("tf-pay-{}-{}", ::getpid(), name);
    fs::remove_all(dir);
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
    fs::remove_all(dir);
  }
  // The profile as the file holds it after the last commit.
  std::unique_ptr<ProfileStore> Stored() {
    ProfileStore::ReadResult r = ProfileStore::ReadOnly(dir / "p.db");
    EXPECT_TRUE(r.store) << r.error;
    return std::move(r.store);
  }
  // A tap on the shop offer sold under `prefsName`.
  void TapOffer(std::string_view prefsName) {
    for (GameObject* o : world->AllObjects())
      if (auto* offer = o->GetComponent<dailyRewardOnButton>();
          offer && offer->prefsName == prefsName && o->ActiveInHierarchy())
        return TapAt(o->GetComponent<Collider2D>()->WorldCenter());
    ADD_FAILURE() << "no offer " << prefsName;
  }
  fs::path dir;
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
     [](PaidMenu& f) {
       f.Tap("b_shop");
       f.Tap("b_chests");
       f.TapOffer("shopBuyWeapon");
     },
     [](auto&, auto& now) { return now.GetInt("gem") == 0; },
     [](auto& was, auto& now) { return ItemCount(now) == ItemCount(was) + 1; }},
    {"the 20-gem resource offer", [](PaidMenu& f) { f.profile->SetInt("gem", 20); },
     [](PaidMenu& f) {
       f.Tap("b_shop");
       f.Tap("b_chests");
       f.TapOffer("shopBuyResources");
     },
     [](auto&, auto& now) { return now.GetInt("gem") == 0; },
     [](auto& was, auto& now) { return now.GetInt("wood") > was.GetInt("wood"); }},
    {"the free gem chest, paid by a video", [](PaidMenu&) {},
     [](PaidMenu& f) {
       f.Tap("b_shop");
       f.Tap("b_chests");
       f.TapOffer("dailyGemChest");
     },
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

TEST(PriceAndPrize, AQuitInTheMiddleOfASpinKeepsThePriceAndThePrize) {
  const fs::path dir = fs::temp_directory_path() / fmt::format("tf-pay-quit-{}", ::getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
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
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tf::test

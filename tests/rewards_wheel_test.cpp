// The prize wheel in the game's menu scene: its draws against their chances over a seeded
// sweep, sectors drawn where their angles put them, the free spin's hour kept in "spine", the
// paid spin, and a whole spin as the player watches it.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

#include "MenuFixture.h"
#include "economy/Spin.h"

namespace tf::test {
namespace {

// Checks the wheel in three ways: through Spin's static draw and grant functions, by turning the
// disc by hand, and by tapping the buttons and stepping frames. The constructor prepares the
// profile; a test then sets the clock and the profile keys it needs, and calls Open last, because
// the menu's first frame already acts on the stored "spine". Results are read back from the
// profile, from the places of objects and from Spin's timer, which is 0 at rest and negative while
// the wheel turns. Open can be called again on the same profile to stand for a later visit.
class Wheel : public ::testing::Test {
 protected:
  Wheel() {
    f.ArmProfile("3");
    f.profile->SetInt("firstStart", 1);
  }
  void Open() {
    f.OpenMenu();
    f.Frames(1);
  }
  Spin& spin() { return f.Get<Spin>("400.Ruletka"); }
  // The cost panel's place on the wheel screen.
  Vec3 Plane() { return f.Get("spinCostPlane").LocalPosition(); }
  // One sum over the six resources lets a test see that some resource was granted without knowing
  // which. Gold and scrolls are not in it and must be compared separately.
  int Resources() {
    int n = 0;
    for (const char* k : {"wood", "iron", "lava", "rock", "diamond", "powder"}) n += f.profile->GetInt(k);
    return n;
  }
  MenuWorld f;
};

TEST_F(Wheel, ASeededSweepLandsOnEachPrizeAsOftenAsItsChanceAndInsideItsSector) {
  Open();
  // Out of 192: the scroll 1, wood and iron 28 each, the other five 27 each.
  const int chance[Spin::kPrizes] = {1, 28, 28, 27, 27, 27, 27, 27};
  // A multiple of 192 keeps the expected counts whole: 500 scrolls, 14000 each of wood and iron,
  // 13500 of each other prize.
  constexpr int kDraws = 192 * 500;
  int count[Spin::kPrizes] = {};
  for (int i = 0; i < kDraws; ++i) {
    int k = Spin::DrawPrize(*f.world);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, Spin::kPrizes);
    ++count[k];
    float a = Spin::DrawAngle(*f.world, k);
    ASSERT_GE(a, Spin::kSectors[k].lo) << k;
    ASSERT_LT(a, Spin::kSectors[k].hi) << k;
  }
  for (int k = 0; k < Spin::kPrizes; ++k) {
    const double expected = double(kDraws) * chance[k] / 192;
    // Five standard deviations of a binomial count.
    const double sd = std::sqrt(expected * (1 - chance[k] / 192.0));
    // For the scroll, 500 are expected and the deviation is about 22.3, so roughly 388 to 612
    // pass; for wood the margin is about 548 around 14000.
    EXPECT_NEAR(count[k], expected, 5 * sd + 1) << "prize " << k;
  }
}

TEST_F(Wheel, EachPrizesPictureStandsUnderThePointerAtEveryAngleOfItsSector) {
  Open();
  GameObject& disc = f.Get("spinCircle");
  const Vec3 pointer = f.Get("pointer").Position();
  for (int k = 0; k < Spin::kPrizes; ++k)
    for (int a = Spin::kSectors[k].lo; a < Spin::kSectors[k].hi; ++a) {
      disc.SetLocalEulerAngles({0, 0, static_cast<float>(a)});
      // Nearness is measured in world x and y after the turn, so a sector table that disagrees
      // with the pictures' places on the disc fails here.
      int nearest = -1;
      float best = 1e9f;
      for (int j = 0; j < Spin::kPrizes; ++j) {
        Vec3 at = f.Get("prize" + std::to_string(j)).Position();
        float d = (at.xy() - pointer.xy()).Length();
        if (d < best) best = d, nearest = j;
      }
      EXPECT_EQ(nearest, k) << "angle " << a;
    }
}

TEST_F(Wheel, TheFreeSpinComesBackAnHourAfterItWasTaken) {
  // A fresh profile: the first frame writes the time, and a free spin waits.
  f.services.clock.SetFixed(*LocalDateTime::ParseIso("2025-02-03T09:07:30"));
  Open();
  EXPECT_EQ(f.profile->GetString("spine"), "25020309073007");
  f.Frames(1);
  EXPECT_GT(Plane().x, 9000) << "the cost panel uncovers the free spin";
  EXPECT_TRUE(f.Find("redMarkerSpin"));
  f.Tap("b_freeSpin");
  // Read in pairs, the digits are year, month, day, hour, minute, second and the minute again: 25
  // 02 03 10 07 30 07.
  EXPECT_EQ(f.profile->GetString("spine"), "25020310073007") << "an hour from now, the minute written twice";
  EXPECT_LT(spin().timer, 0) << "the wheel turns";
  EXPECT_EQ(f.Count("b_freeSpin"), 1);

  // The stored time is 10:07:30, so the first visit comes 30 seconds too early and the second 30
  // seconds after it.
  struct Visit {
    const char* at;
    bool free;
  } visits[] = {{"2025-02-03T10:07:00", false}, {"2025-02-03T10:08:00", true}};
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.at);
    f.services.clock.SetFixed(*LocalDateTime::ParseIso(v.at));
    Open();
    f.Frames(1);
    EXPECT_EQ(Plane().x > 9000, v.free);
    EXPECT_EQ(bool(f.Find("redMarkerSpin")), v.free);
  }
  // Written and read with the one pattern.
  auto t = LocalDateTime::Parse14(f.profile->GetString("spine"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Format14(), f.profile->GetString("spine"));
  EXPECT_FALSE(LocalDateTime::Parse14("25020310073108")) << "the two minutes must agree";
}

TEST_F(Wheel, AStoredTimeThatIsNoTimeStopsTheWheelsFirstFrameAndIsKept) {
  f.profile->SetString("spine", "tomorrow");
  Open();
  f.Frames(1);
  EXPECT_EQ(f.profile->GetString("spine"), "tomorrow");
  EXPECT_TRUE(f.Find("redMarkerSpin")) << "the rest of the first frame is skipped";
}

TEST_F(Wheel, ASpinWithTooFewGemsLeadsToTheShopAndSpinsNothing) {
  // One gem short of the price of 12.
  f.profile->SetInt("gem", 11);
  Open();
  const int resources = Resources();
  f.Tap("b_spin");
  EXPECT_EQ(spin().timer, 0);
  EXPECT_EQ(f.Get("Menu").Position().x, -100) << "the shop";
  EXPECT_EQ(f.Get("ShopMenu").LocalPosition(), (Vec3{0, 200, 0})) << "its resources page";
  EXPECT_EQ(f.profile->GetInt("gem"), 11);
  // Longer than a whole spin of 150 frames, so a prize granted late would still be noticed.
  f.Frames(200);
  EXPECT_EQ(Resources(), resources);
  EXPECT_EQ(f.Count("b_spin_Buy"), 0);
}

TEST_F(Wheel, APaidSpinGrantsOnePrizeAtOnceTurnsForTwoAndAHalfSecondsToShowItAndTheCostPanelComesBack) {
  f.profile->SetString("spine", "99123123595959");  // no free spin for a long time
  f.profile->SetInt("gem", 12);
  Open();
  f.Frames(1);
  ASSERT_EQ(Plane(), (Vec3{0, -2.2f, 0}));
  const int gold = f.profile->GetInt("gold"), scrolls = f.profile->GetInt("scrollUpgrade"), resources = Resources();
  f.Tap("b_spin");
  EXPECT_EQ(f.profile->GetInt("gem"), 0);
  EXPECT_GT(Plane().x, 900) << "held away during the spin";
  EXPECT_EQ(f.Get("spinCover").Position().xy(), f.Get("b_freeSpin").Position().xy())
      << "a spin never uncovers the free control";
  // One second of frames: 1500 degrees, which is 60 past four whole turns.
  f.Frames(59);
  // Adding 360 before the remainder brings a negative angle into 0 to 360 as well: both -300 and
  // 60 give 60.
  EXPECT_NEAR(std::fmod(f.Get("spinCircle").LocalEulerAngles().z + 360, 360), 60, 0.5);
  f.world->time().timeScale = 0;
  f.Frames(30);
  EXPECT_NEAR(std::fmod(f.Get("spinCircle").LocalEulerAngles().z + 360, 360), 60, 0.5) << "paused: no turn";
  f.world->time().timeScale = 1;
  // The weights keep the kinds of prize apart: 50 of a resource gives 50, one scroll 1000 and 4000
  // gold 40000. Two prizes at once would give another number, such as 100 or 1050.
  auto won = [&] {
    return (Resources() - resources) + (f.profile->GetInt("scrollUpgrade") - scrolls) * 1000 +
           (f.profile->GetInt("gold") - gold) * 10;
  };
  const int granted = won();
  EXPECT_TRUE(granted == 50 || granted == 1000 || granted == 40000) << "one prize, granted with the price: " << granted;
  // With the second already turned this passes the 150 frames of the spin; the 30 paused frames do
  // not count.
  f.Frames(92);
  EXPECT_EQ(spin().timer, 0);
  EXPECT_TRUE(f.Find("EffectSpin(Clone)"));
  EXPECT_EQ(won(), granted) << "the stop only shows it";
  const float angle = std::fmod(f.Get("spinCircle").LocalEulerAngles().z + 360, 360);
  bool inASector = false;
  for (auto s : Spin::kSectors) inASector = inASector || (angle >= s.lo - 0.01f && angle < s.hi);
  EXPECT_TRUE(inASector) << angle;
  if (granted == 40000) {
    EXPECT_EQ(f.Label("t_gold"), std::to_string(f.profile->GetInt("gold")));
  }
  f.Frames(160);
  EXPECT_EQ(Plane(), (Vec3{0, -2.2f, 0})) << "back over the free control";
  EXPECT_EQ(f.Count("b_spin_Buy"), 1);
}

TEST_F(Wheel, EachPrizeAddsItsAmountAndTheGoldShowsOnTheMenu) {
  Open();
  // The position in both arrays is the prize number, in the same order as the chances in the
  // sweep.
  const char* keys[] = {"scrollUpgrade", "wood", "iron", "lava", "rock", "diamond", "powder", "gold"};
  const int amount[] = {1, 50, 50, 50, 50, 50, 50, 4000};
  for (int k = 0; k < Spin::kPrizes; ++k) {
    SCOPED_TRACE(keys[k]);
    const int before = f.profile->GetInt(keys[k]);
    Spin::GrantPrize(*f.world, k);
    EXPECT_EQ(f.profile->GetInt(keys[k]), before + amount[k]);
  }
  // No frame runs after the last grant, the gold, so the grant itself must have refreshed the
  // label.
  EXPECT_EQ(f.Label("t_gold"), std::to_string(f.profile->GetInt("gold")));
}

}  // namespace
}  // namespace tf::test

// The weapon shop's offers of the day and the achievements page in the game's menu scene:
// the draws by day of the month and their ranges, purchases at exactly the price and one gem
// short, the tier backgrounds; every achievement's threshold and payout, paid once.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "economy/buttonAchivements.h"
#include "menus/ShopWeapons.h"
#include "platform/draw/Render.h"
#include "profile/Keys.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponItems.h"

namespace tf::test {
namespace {

// Plays the weapon shop and the achievements page in the real menu scene, with the profile as the
// state that outlasts each opening. A test writes profile values and the clock first, then opens
// the menu, since the offers and the reached achievements are worked out on opening; taps then
// change the profile, and opening again stands for a later visit. ShopWithOffer and
// AchievementsPage wrap that order for their tests. References to scene objects are looked up
// again after each opening.
void SetDay(MenuWorld& f, const char* iso) { f.services.clock.SetFixed(*LocalDateTime::ParseIso(iso)); }

// The template numbers drawn for the four slots, as the profile keeps them.
std::array<int, 4> Offers(const ProfileStore& p) {
  return {p.GetInt("weaponShop1"), p.GetInt("weaponShop2"), p.GetInt("weaponShop3"), p.GetInt("weaponShop4")};
}

TEST(WeaponShop, TheFirstVisitDrawsTheOffersAndTheyHoldAllDayAndOnThatDayNextMonth) {
  MenuWorld f;
  SetDay(f, "2026-02-03T09:07:30");
  f.OpenMenu();
  f.Frames(1);
  // Only the day of the month is kept, 3 here. That is why 3 March counts as the same day further
  // down and 4 March does not.
  EXPECT_EQ(f.profile->GetInt("weaponChange"), 3);
  const auto drawn = Offers(*f.profile);
  // The slots show what was drawn on this same visit.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(f.Get<itemShopWeapon>("weaponSlot" + std::to_string(i + 1)).weapNum, drawn[i]) << i;

  for (const char* later : {"2026-02-03T23:59:00", "2026-03-03T08:00:00"}) {
    SCOPED_TRACE(later);
    SetDay(f, later);
    f.OpenMenu();
    f.Frames(1);
    EXPECT_EQ(Offers(*f.profile), drawn);
    EXPECT_EQ(f.profile->GetInt("weaponChange"), 3);
  }
  // A new day draws anew.
  f.profile->SetInt("weaponShop1", -1);
  SetDay(f, "2026-03-04T08:00:00");
  f.OpenMenu();
  f.Frames(1);
  EXPECT_EQ(f.profile->GetInt("weaponChange"), 4);
  // No draw gives -1, so its disappearance proves a new draw. Comparing with the earlier offers
  // could fail by chance when the same number comes up again.
  EXPECT_NE(f.profile->GetInt("weaponShop1"), -1);
}

TEST(WeaponShop, EachSlotDrawsFromItsOwnRangeOfTheCatalogue) {
  MenuWorld f;
  f.OpenMenu();
  const int w = static_cast<int>(f.Get<WeaponCollector>("_WeaponCollector").Weapons.size());
  // Keeps the ranges that end at the last template from being empty: with 26 templates, 15 to w -
  // 1 still holds 11 numbers.
  ASSERT_GT(w, 25);
  ShopMainMenu& shop = f.Get<ShopMainMenu>("shopWeapons");
  // Start values outside the expected results, so that real draws replace them: 99 lies above the
  // lowest numbers looked for, -1 below every index.
  std::array<int, 4> low{99, 99, 99, 99}, high{-1, -1, -1, -1};
  // The ends are exact expectations, so both ends of each range must come up at least once; the
  // many rounds make a miss very unlikely.
  for (int i = 0; i < 2000; ++i) {
    // 0 is no day of a month, so Awake takes every round for a new day and draws again.
    f.profile->SetInt("weaponChange", 0);
    shop.Awake();
    const auto o = Offers(*f.profile);
    for (int s = 0; s < 4; ++s) low[s] = std::min(low[s], o[s]), high[s] = std::max(high[s], o[s]);
  }
  // Read by column with the line below: slot 1 draws 0 to 14, slot 2 from 5 to the last template,
  // slots 3 and 4 from 15 to the last.
  EXPECT_EQ(low, (std::array<int, 4>{0, 5, 15, 15}));
  EXPECT_EQ(high, (std::array<int, 4>{14, w - 1, w - 1, w - 1}));
}

TEST(WeaponShop, WithoutTheCatalogueOnlyTheFirstSlotIsDrawnAndTheDayIsNotKept) {
  MenuWorld f;
  // The scene has no _WeaponCollector. The first slot's range is fixed and can still be drawn,
  // while the others end at the size of the catalogue.
  f.Load(R"({"objects": [{"name": "shop", "components": [{"type": "ShopMainMenu"}]}]})");
  EXPECT_GE(f.profile->GetInt("weaponShop1"), 0);
  EXPECT_LT(f.profile->GetInt("weaponShop1"), 15);
  // Find asks whether the key exists at all, which a number read from it could not tell.
  EXPECT_FALSE(f.profile->Find("weaponShop2"));
  EXPECT_EQ(f.profile->GetInt("weaponChange"), 0) << "the next visit draws again";
}

struct ShopWithOffer : MenuWorld {
  // A shop whose first slot offers template `weapon` today, and a player with `gems`.
  ShopWithOffer(int weapon, int gems) {
    profile->SetInt("firstStart", 1);
    ArmProfile();
    // Marks today's offers as already drawn. Without it, opening the menu would draw over the
    // weapon set on the next line.
    profile->SetInt("weaponChange", services.clock.DayOfMonth());
    profile->SetInt("weaponShop1", weapon);
    profile->SetInt("gem", gems);
    OpenMenu();
    Frames(1);
    Tap("b_shop");
  }
  GameObject& Slot() { return Get("weaponSlot1"); }
  // The buy control is looked up under the first slot, not by name across the scene, so the tap
  // lands on this slot's own control.
  void TapBuy() { TapAt(Slot().FindChild("b_buyWeap")->GetComponent<Collider2D>()->WorldCenter()); }
};

TEST(WeaponShop, ASlotShowsItsWeaponPriceAndTier) {
  struct Case {
    int weapon;
    std::optional<Color> tint;  // none: the background keeps its own colour
  };
  // 14 and 15 lie on either side of the first tier's border; 21 and 25 stand for the two tiers
  // above.
  for (Case c : {Case{14, std::nullopt}, Case{15, Color{0, 0.5f, 1, 0.3f}}, Case{21, Color{1, 0, 1, 0.3f}},
                 Case{25, Color{1, 0, 0, 0.3f}}}) {
    SCOPED_TRACE(c.weapon);
    ShopWithOffer f(c.weapon, 0);
    const WeaponCollector& cat = f.Get<WeaponCollector>("_WeaponCollector");
    // The slot borrows its picture from the template's child "weap2", so the two sprite ids must
    // agree.
    EXPECT_EQ(f.Slot().GetComponent<SpriteRenderer>()->sprite.id,
              cat.Weapons[c.weapon]->FindChild("weap2")->GetComponent<SpriteRenderer>()->sprite.id);
    EXPECT_EQ(f.Slot().FindChild("price")->GetComponent<TextMesh>()->text, std::to_string(cat.weaponPrice[c.weapon]));
    const Color bg = f.Slot().FindChild("bgWeapon")->GetComponent<SpriteRenderer>()->color;
    EXPECT_EQ(bg, c.tint.value_or(Color{0.16f, 0.2f, 0.3f, 0.95f})) << "below 15 the page's own colour";
  }
}

TEST(WeaponShop, ExactlyThePriceBuysTheWeaponAndOneGemShortLeadsToTheResources) {
  for (int shortBy : {0, 1}) {
    SCOPED_TRACE(shortBy);
    const int weapon = 21;
    // A separate world is opened just to read the price, because the shop under test needs its
    // gems set before its own menu opens.
    MenuWorld probe;
    probe.OpenMenu();
    const int price = probe.Get<WeaponCollector>("_WeaponCollector").weaponPrice[weapon];
    ShopWithOffer f(weapon, price - shortBy);
    const std::string itemsBefore = f.profile->GetString("items");
    f.TapBuy();
    EXPECT_EQ(f.Count("b_buyWeapFromShop"), 1) << "reported either way";
    if (shortBy == 0) {
      EXPECT_EQ(f.profile->GetInt("gem"), 0);
      EXPECT_EQ(f.Label("t_gem"), "0");
      const std::string items = f.profile->GetString("items");
      ASSERT_NE(items, itemsBefore);
      // The list of owned items is separated by semicolons and a new one goes to the end, so the
      // text after the last semicolon is its number. With no semicolon, rfind gives npos, and
      // adding 1 wraps to 0, which takes the whole string.
      const std::string number = items.substr(items.rfind(';') + 1);
      // The item's own record is kept under that number and begins with the template, 21.
      EXPECT_EQ(f.profile->GetString(number), "21;0;0;0;0;0;0;0;0");
      EXPECT_EQ(f.Get("redMarkerItems").LocalPosition(), (Vec3{2.71f, 2.16f, 0})) << "the new-items marker";
      // The slot is looked for only after a frame has run, since its removal is not checked at the
      // moment of the tap.
      f.Frames(1);
      EXPECT_FALSE(f.Find("weaponSlot1")) << "the bought slot is gone for this visit";
      // The offer is kept: the next visit sells it again.
      f.OpenMenu();
      f.Frames(1);
      // Buying leaves the stored offer and day as they were, so the slot is filled with the same
      // weapon again.
      EXPECT_EQ(f.Get<itemShopWeapon>("weaponSlot1").weapNum, weapon);
    } else {
      // A refused purchase takes nothing: the gems and the item list are unchanged and the slot
      // stays.
      EXPECT_EQ(f.profile->GetInt("gem"), price - 1);
      EXPECT_EQ(f.profile->GetString("items"), itemsBefore);
      EXPECT_TRUE(f.Find("weaponSlot1"));
      EXPECT_EQ(f.Get("ShopMenu").LocalPosition(), (Vec3{0, 200, 0})) << "the resources page";
    }
  }
}

TEST(WeaponShop, TheShopsChestsPageHoldsTheDailyOffersOnItsShelf) {
  MenuWorld f;
  f.OpenMenu();
  f.Frames(1);
  GameObject& shelf = f.Get("shop_offers");
  EXPECT_EQ(shelf.ParentPtr()->LocalPosition(), (Vec3{0, -100, 0})) << "on the page of \"b_chests\"";
  EXPECT_FALSE(shelf.Children().empty());
}

// --- achievements ---

GameObject& Achievement(MenuWorld& f, std::string_view pref) {
  // The achievement buttons share the name b_achi, so one is told from another by its component's
  // pref.
  for (GameObject* o : f.world->AllObjects())
    if (auto* a = o->GetComponent<buttonAchivements>(); a && a->pref == pref) return *o;
  ADD_FAILURE() << "no achievement " << pref;
  // A reference has to be returned, so there is nothing to give back on a miss; the exception ends
  // the test there.
  throw std::runtime_error("no achievement");
}

struct AchievementsPage : MenuWorld {
  // The level is a string because the profile may hold one that is no number, as the last test
  // does. Gold and gems start at 0, so that the totals after a tap are exactly the payout.
  AchievementsPage(const std::string& storyLevel, int survDeath, bool toPage = true) {
    profile->SetInt("firstStart", 1);
    ArmProfile(storyLevel);
    profile->SetInt("SurvDeath", survDeath);
    profile->SetInt("gold", 0);
    profile->SetInt("gem", 0);
    Open(toPage);
  }
  // Opens the menu anew on the same profile. With toPage false the achievements button is not
  // tapped, which matters for the red notice, as that tap clears it.
  void Open(bool toPage = true) {
    OpenMenu();
    Frames(1);
    if (toPage) Tap("b_achievements");
  }
  void TapAchievement(std::string_view pref) {
    TapAt(Achievement(*this, pref).GetComponent<Collider2D>()->WorldCenter());
  }
  // 0 is not reached, 1 reached but not collected, 2 collected.
  int State(std::string_view pref) { return profile->GetInt(pref); }
};

TEST(Achievements, EachIsReachedAtItsThresholdAndPaysItsGoldAndGemsOnce) {
  struct Case {
    const char* pref;
    bool story;
    int threshold, gold, gems;
  };
  // The flag picks the number that is tested: the story level when true, SurvDeath when false. The
  // other is held at level 1 or at 0, below all its thresholds, so it cannot reach anything by
  // itself.
  const Case cases[] = {
      {"ach1", true, 21, 5000, 20},    {"ach2", true, 36, 10000, 30},   {"ach3", true, 51, 20000, 40},
      {"ach4", true, 66, 34000, 55},   {"ach5", true, 81, 50000, 75},   {"ach6", true, 101, 100000, 100},
      {"ach7", false, 5, 3000, 10},    {"ach8", false, 10, 6000, 15},   {"ach9", false, 15, 10000, 20},
      {"ach10", false, 20, 15000, 30}, {"ach11", false, 25, 30000, 50}, {"ach12", false, 35, 50000, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pref);
    const int before = c.threshold - 1;
    {
      // One below the threshold: for ach1, level 20 leaves the state at 0 and a tap pays nothing,
      // while level 21 below gives 1 and pays 5000 gold and 20 gems.
      AchievementsPage f(c.story ? std::to_string(before) : "1", c.story ? 0 : before);
      GameObject& b = Achievement(f, c.pref);
      EXPECT_EQ(b.Name(), "b_achi");
      EXPECT_EQ(f.State(c.pref), 0);
      EXPECT_NE(b.Tag(), "Button");
      EXPECT_TRUE(b.FindChild("lock"));
      f.TapAchievement(c.pref);
      EXPECT_EQ(f.profile->GetInt("gold"), 0);
    }
    AchievementsPage f(c.story ? std::to_string(c.threshold) : "1", c.story ? 0 : c.threshold);
    GameObject& b = Achievement(f, c.pref);
    EXPECT_EQ(f.State(c.pref), 1);
    // The tag follows the state: "Button" only while there is something to collect, "Untagged"
    // once paid.
    EXPECT_EQ(b.Tag(), "Button");
    f.Frames(1);
    EXPECT_FALSE(b.FindChild("lock")) << "the lock goes";
    EXPECT_EQ(b.FindChild("bg")->GetComponent<SpriteRenderer>()->color, (Color{0, 0.7f, 0, 1}));
    f.TapAchievement(c.pref);
    EXPECT_EQ(f.profile->GetInt("gold"), c.gold);
    EXPECT_EQ(f.profile->GetInt("gem"), c.gems);
    EXPECT_EQ(f.Label("t_gold"), std::to_string(c.gold));
    EXPECT_EQ(f.State(c.pref), 2);
    EXPECT_EQ(f.Count("b_GET_Achievement"), 1);
    EXPECT_EQ(b.Tag(), "Untagged");
    EXPECT_EQ(b.FindChild("bg")->GetComponent<SpriteRenderer>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    // The reward is put out of sight by moving it far up, not by removing it, so its position is
    // what shows that it was paid.
    EXPECT_EQ(b.FindChild("reward")->LocalPosition(), (Vec3{1.3f, 9999.15f, 0}));
    // Paid once: a second tap and a later visit pay nothing.
    f.TapAchievement(c.pref);
    f.Open();
    f.TapAchievement(c.pref);
    EXPECT_EQ(f.profile->GetInt("gold"), c.gold);
    EXPECT_EQ(f.Count("b_GET_Achievement"), 1);
    // Looked up afresh, because b belongs to the scene before the menu was opened again.
    EXPECT_EQ(Achievement(f, c.pref).Tag(), "Untagged");
    EXPECT_EQ(Achievement(f, c.pref).FindChild("reward")->LocalPosition(), (Vec3{1.3f, 9999.15f, 0}));
  }
}

TEST(Achievements, NeighbouringSurvivalThresholdsAndTheProgressShown) {
  // 19 lies between the thresholds 15 and 20, and level 12 is below the first story threshold of
  // 21.
  AchievementsPage f("12", 19);
  EXPECT_EQ(f.State("ach9"), 1);
  EXPECT_EQ(f.State("ach10"), 0);
  EXPECT_EQ(f.State("ach1"), 0);
  EXPECT_EQ(Achievement(f, "ach10").FindChild("progress")->GetComponent<TextMesh>()->text, "19/20");
  // Progress stops at the goal: 19 against a goal of 5 reads 5/5, not 19/5.
  EXPECT_EQ(Achievement(f, "ach7").FindChild("progress")->GetComponent<TextMesh>()->text, "5/5");
  EXPECT_EQ(Achievement(f, "ach1").FindChild("progress")->GetComponent<TextMesh>()->text, "11/20")
      << "levels won, one less than the next level";
  f.profile->SetInt("SurvDeath", 20);
  // The new count is judged on opening the menu, so the state is read only after this.
  f.Open();
  EXPECT_EQ(f.State("ach10"), 1);
}

TEST(Achievements, AReachedOneRaisesTheRedNoticeFromTheNextOpeningUntilCollected) {
  // Stays off the achievements page, since going there would clear the notice before it could be
  // checked.
  AchievementsPage f("21", 0, /*toPage=*/false);
  EXPECT_EQ(f.State("ach1"), 1);
  EXPECT_NE(f.Get("redMarkerAchi").LocalPosition(), (Vec3{1.7f, -0.66f, 0})) << "not on the opening that reaches it";
  f.OpenMenu();
  f.Frames(1);
  EXPECT_EQ(f.Get("redMarkerAchi").LocalPosition(), (Vec3{1.7f, -0.66f, 0})) << "the next opening";
  EXPECT_EQ(Achievement(f, "ach1").Tag(), "Button") << "still tappable";
  f.Tap("b_achievements");
  // Seeing the page is enough to clear the notice, even with the reward still uncollected.
  EXPECT_EQ(f.Get("redMarkerAchi").LocalPosition(), (Vec3{-9999, 9999, 0}));
  f.TapAchievement("ach1");
  f.OpenMenu();
  f.Frames(1);
  EXPECT_NE(f.Get("redMarkerAchi").LocalPosition(), (Vec3{1.7f, -0.66f, 0})) << "collected: no notice";
}

TEST(Achievements, AStoryLevelThatIsNoNumberStopsOnlyTheTestOfTheStoryConditions) {
  MenuWorld f;
  f.profile->SetInt("firstStart", 1);
  f.ArmProfile("twenty");
  // Above the highest survival threshold, 35, so all six survival achievements are due whatever
  // the story level holds.
  f.profile->SetInt("SurvDeath", 40);
  f.profile->SetInt("ach2", 1);  // reached and collected before the level went bad
  f.profile->SetInt("ach3", 2);
  f.OpenMenu();
  f.Frames(2);
  // With no readable level the story condition is not met, and the state stays at 0.
  EXPECT_EQ(f.profile->GetInt("ach1"), 0);
  EXPECT_NE(Achievement(f, "ach1").Tag(), "Button");
  EXPECT_EQ(Achievement(f, "ach2").Tag(), "Button") << "a reached one keeps its look";
  EXPECT_EQ(Achievement(f, "ach3").FindChild("bg")->GetComponent<SpriteRenderer>()->color,
            (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(f.profile->GetInt("ach12"), 1) << "the survival ones are set up";
}

}  // namespace
}  // namespace tf::test

// Crafting and weapon upgrades in the game's menu scene: a recipe is affordable exactly when
// every stock covers its cost, a crafted weapon's drawn fields stay in their ranges and order,
// the pages wrap, resource recipes add one unit; the upgrade panel's costs by level, every
// rune's increments, the gates of its controls and the single-scroll control.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ItemsFixture.h"
#include "economy/Crafting.h"
#include "economy/weaponUpgradePanel.h"
#include "platform/draw/Render.h"
#include "profile/WeaponItems.h"
#include "ui/TextLabel.h"

namespace tf::test {
namespace {

// Profile keys of the eight stocks. Cost(), Stock() and the tests' label lists all use this order,
// so index i must mean the same resource in each of them.
const char* const kCosts[] = {"wood", "iron", "rock", "powder", "lava", "diamond", "gold", "gem"};

class Crafting : public ::testing::Test {
 protected:
  // Item 1 is the only item when the craft screen opens, which is why "items" reads "1" until
  // something is crafted and the first crafted record lands under key "2".
  void SetUp() override {
    f.Give({Plain(1)});
    f.OpenItems();
    f.Tap("b_craft");
  }
  // Returns the live component, so a test changes the recipe's costs in place.
  craftItem& Recipe(const char* name) { return f.Get<craftItem>(name); }
  // Sets a recipe's eight costs (in the order of kCosts).
  void Cost(craftItem& r, std::array<int, 8> c) {
    // Pointers to the fields in kCosts order let one loop fill them from the array.
    int* fields[] = {&r.wood, &r.iron, &r.rock, &r.powder, &r.lava, &r.diamond, &r.gold, &r.gem};
    for (int i = 0; i < 8; ++i) *fields[i] = c[i];
  }
  void Stock(std::array<int, 8> c) {
    // Writes the profile and nothing else. A test then calls UpdateResourceView() or runs a frame
    // before it looks at the controls.
    for (int i = 0; i < 8; ++i) f.profile->SetInt(kCosts[i], c[i]);
  }
  ItemsWorld f;
};

TEST_F(Crafting, ARecipeIsAffordableExactlyWhenEveryStockCoversItsCost) {
  craftItem& r = Recipe("recipe_3");
  EXPECT_EQ(f.Get<mainCraftSystem>("200.Craft").selectedItemCraft, r.Object().Ref())
      << "selected when the screen opens";
  // The eight costs all differ, so a check that compared one resource's stock with another's cost
  // would find some stock short and fail here.
  const std::array<int, 8> cost{30, 20, 15, 7, 5, 3, 1500, 4};
  Cost(r, cost);
  const char* labels[] = {"t_wood", "t_iron", "t_rock", "t_powder", "t_lava", "t_diamond", "t_goldNeed", "t_gemNeed"};
  Stock(cost);
  r.UpdateResourceView();
  EXPECT_TRUE(r.canCreate) << "a stock equal to the cost is enough";
  EXPECT_EQ(f.Get("b_craftItem").Tag(), "Button");
  EXPECT_EQ(f.Label("t_wood"), "30 / 30");
  EXPECT_EQ(f.Label("t_goldNeed"), "1500") << "gold shows the cost alone";
  // The badge takes its colour during a frame, so one must run before the colour is kept as the
  // reference for the short cases below.
  f.Frames(1);
  const Color ready = f.Get("recipe_3").FindChild("ready")->GetComponent<SpriteRenderer>()->color;
  // Each pass leaves exactly one stock a single unit short: for i = 0 wood is 29 against 30 while
  // the other seven equal their costs. That shows no resource is left out of the check.
  for (int i = 0; i < 8; ++i) {
    std::array<int, 8> stock = cost;
    stock[i] -= 1;
    Stock(stock);
    r.UpdateResourceView();
    EXPECT_FALSE(r.canCreate) << kCosts[i];
    EXPECT_EQ(f.Get("b_craftItem").Tag(), "Untagged") << kCosts[i];
    EXPECT_EQ(f.Get("b_craftItem").GetComponent<SpriteRenderer>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    for (int j = 0; j < 8; ++j) {
      const Color c = LabelColor(f.Get(labels[j]));
      // Red over green marks a short resource. It must hold for label i and for none of the other
      // seven.
      EXPECT_EQ(c.r > c.g, i == j) << kCosts[i] << " short: label " << labels[j];
    }
    f.Frames(1);
    EXPECT_NE(f.Get("recipe_3").FindChild("ready")->GetComponent<SpriteRenderer>()->color, ready)
        << "the recipe's badge shows it before any tap (" << kCosts[i] << ")";
    f.Tap("b_craftItem");
    EXPECT_EQ(f.S("items"), "1") << "the untagged control crafts nothing";
  }
  // Stocks that fall elsewhere (no refresh called) switch the control off by the next frame.
  Stock(cost);
  f.Frames(1);
  ASSERT_EQ(f.Get("b_craftItem").Tag(), "Button");
  // Only the profile changes here. The tap must find the control already off, although nothing
  // called UpdateResourceView().
  f.profile->SetInt("wood", 29);
  f.Tap("b_craftItem");
  EXPECT_EQ(f.S("items"), "1");
  EXPECT_EQ(f.I("wood"), 29) << "never below the cost";
  // The craft itself checks the stocks as it pays, whatever the control showed.
  EXPECT_FALSE(r.CraftThisItem());
  EXPECT_EQ(f.S("items"), "1");
  EXPECT_EQ(f.I("wood"), 29);
  // Wood is the short stock, so gold still at 1500 shows that all the costs are checked before the
  // first one is taken.
  EXPECT_EQ(f.I("gold"), 1500) << "a price is paid whole or not at all";
  // The lower edge: a stock of 0 covers a cost of 0.
  Cost(r, {0, 0, 0, 0, 0, 0, 0, 0});
  Stock({0, 0, 0, 0, 0, 0, 0, 0});
  r.UpdateResourceView();
  EXPECT_TRUE(r.canCreate) << "a free recipe is always craftable";
}

TEST_F(Crafting, CraftedWeaponsDrawEachFieldInItsRangeAndPayExactly) {
  craftItem& r = Recipe("recipe_3");
  // The costs are small enough that no craft runs out: 300 crafts take 900 of 1000 wood, 600 of
  // 1000 iron and 3000 of 100000 gold.
  Cost(r, {3, 2, 1, 1, 1, 1, 10, 1});
  Stock({1000, 1000, 1000, 1000, 1000, 1000, 100000, 1000});
  r.UpdateResourceView();
  struct Range {
    // The seen bounds start inverted, low end huge and high end hugely negative, so the first
    // value read replaces both.
    int lo, hi, seenLo = 1 << 30, seenHi = -(1 << 30);
  };
  // Indexed by the field's position in the record, with both ends included. The first two entries
  // are placeholders, since fields 0 and 1 are compared as text and the loop starts at 2.
  Range ranges[9] = {{}, {}, {2, 11}, {-5, 20}, {0, 10}, {10, 109}, {0, 10}, {0, 0}, {0, 9}};
  const int crafts = 300;
  for (int i = 0; i < crafts; ++i) f.Tap("b_craftItem");
  EXPECT_EQ(f.I("wood"), 1000 - 3 * crafts);
  EXPECT_EQ(f.I("gold"), 100000 - 10 * crafts);
  EXPECT_EQ(f.I("gem"), 1000 - crafts);
  EXPECT_EQ(f.Label("t_gold"), std::to_string(f.I("gold"))) << "the menu shows what is left";
  // Item 1 was there before, so 300 crafts bring the last number to 301.
  EXPECT_EQ(f.I("lastItem"), 1 + crafts);
  EXPECT_EQ(f.S("weapon"), "1") << "crafting never equips";
  std::set<std::string> distinct;
  // Each crafted record is stored under its item number, here keys 2 to 301.
  for (int n = 2; n <= 1 + crafts; ++n) {
    const std::string record = f.S(std::to_string(n));
    std::vector<std::string> fields = items::SplitRecord(record);
    // Asserted rather than expected, because the lines below index all nine fields.
    ASSERT_EQ(fields.size(), 9u) << record;
    EXPECT_EQ(fields[0], "3");
    EXPECT_EQ(fields[1], "crafted");
    EXPECT_EQ(fields[7], "0");
    for (int k = 2; k < 9; ++k) {
      const int v = std::stoi(fields[k]);
      EXPECT_GE(v, ranges[k].lo) << record;
      EXPECT_LE(v, ranges[k].hi) << record;
      ranges[k].seenLo = std::min(ranges[k].seenLo, v);
      ranges[k].seenHi = std::max(ranges[k].seenHi, v);
    }
    distinct.insert(record);
  }
  // Field 7 is always 0 and is left out. Field 5 is the widest, with 100 values from 10 to 109, so
  // lowering the number of crafts makes it likelier that an end is never drawn.
  for (int k : {2, 3, 4, 5, 6, 8})
    EXPECT_TRUE(ranges[k].seenLo == ranges[k].lo && ranges[k].seenHi == ranges[k].hi)
        << "field " << k << " reaches both ends of its range in " << crafts << " crafts";
  // Two crafts may draw the same fields by chance, so the bound stays under 300.
  EXPECT_GT(distinct.size(), 250u) << "every craft draws afresh";
  EXPECT_EQ(f.Count("b_craftItem"), crafts);
  // The grid grows with each craft without being reopened: one cell for item 1 and one for each
  // crafted item.
  EXPECT_EQ(f.Cells().size(), static_cast<size_t>(1 + crafts));
}

TEST_F(Crafting, TheDrawsAreMadeInTheOrderOfTheFields) {
  craftItem& r = Recipe("recipe_15");
  // A free recipe lets CraftThisItem() succeed whatever the new player's stocks are.
  Cost(r, {0, 0, 0, 0, 0, 0, 0, 0});
  for (int i = 0; i < 5; ++i) {
    // A copy of the generator, so drawing from it leaves the game's own untouched. It is taken
    // afresh on each pass, just before the craft draws.
    Random replay = f.services.random;  // the draws the craft is about to make
    r.CraftThisItem();
    // The upper bound is exclusive: rand(2, 12) gives 2 to 11. The declarators are evaluated left
    // to right, which fixes the order of the draws; as arguments of fmt::format their order would
    // be unspecified. Adding, dropping or moving a draw in the craft changes every later value and
    // fails here.
    const int level = replay.rand(2, 12), damage = replay.rand(-5, 21), crit = replay.rand(0, 11),
              stun = replay.rand(10, 110), disarm = replay.rand(0, 11), weight = replay.rand(0, 10);
    // The 0 before the weight is written without a draw, so the weight is the sixth draw but the
    // last field.
    EXPECT_EQ(f.S(std::to_string(2 + i)),
              fmt::format("15;crafted;{};{};{};{};{};0;{}", level, damage, crit, stun, disarm, weight));
  }
}

TEST_F(Crafting, ResourceRecipesAddOneUnitAndThePagesWrap) {
  mainCraftSystem& screen = f.Get<mainCraftSystem>("200.Craft");
  // The screen opens on the first page, index 0, so one step left wraps to index 2, shown as "3 /
  // 3".
  f.Tap("b_craftListL");
  EXPECT_EQ(screen.craftView, 2);
  EXPECT_EQ(f.Label("t_craftListNum"), "3 / 3");
  // Turning the page slides the whole view: x is 40 for the third page and back at 0 for the
  // first.
  EXPECT_EQ(f.Get("_CraftView").LocalPosition(), (Vec3{40, 0, 0}));
  f.Tap("b_craftListR");
  EXPECT_EQ(f.Label("t_craftListNum"), "1 / 3");
  EXPECT_EQ(f.Get("_CraftView").LocalPosition(), (Vec3{0, 0, 0}));
  f.Tap("b_craftListR");
  f.Tap("b_craftListR");
  EXPECT_EQ(f.Label("t_craftListNum"), "3 / 3");

  // The scroll recipe of the third page, tapped as the player does.
  f.Tap("recipe_scrollUpgrade");
  EXPECT_EQ(f.Count("i_seeCraftItems"), 1);
  EXPECT_EQ(screen.selectedItemCraft, f.Get("recipe_scrollUpgrade").Ref());
  EXPECT_EQ(f.Get("selectCraft").Position(), f.Get("recipe_scrollUpgrade").Position());
  craftItem& scroll = f.Get<craftItem>("recipe_scrollUpgrade");
  ASSERT_TRUE(scroll.itsResource);
  EXPECT_EQ(f.Get("b_craftItem").Tag(), "Untagged") << "a new player cannot pay for a scroll";
  // The stocks are set to the recipe's own costs, so the test holds if the scroll's price changes,
  // and the stocks checked after the craft must end at exactly 0.
  f.profile->SetInt("iron", scroll.iron);
  f.profile->SetInt("powder", scroll.powder);
  f.profile->SetInt("lava", scroll.lava);
  f.profile->SetInt("diamond", scroll.diamond);
  f.profile->SetInt("gold", scroll.gold);
  // The profile was changed behind the screen's back; this message makes it refresh the selected
  // recipe.
  f.world->SendMessage(f.Get("200.Craft").Ref(), "UpdateResourceViewSelected");  // as a chest does
  ASSERT_EQ(f.Get("b_craftItem").Tag(), "Button");
  f.Tap("b_craftItem");
  EXPECT_EQ(f.I("scrollUpgrade"), 1);
  EXPECT_EQ(f.S("items"), "1") << "no item";
  EXPECT_EQ(f.I("iron"), 0);
  EXPECT_EQ(f.I("gold"), 0);
  // The craft emptied the stocks, and the control goes off without another message.
  EXPECT_EQ(f.Get("b_craftItem").Tag(), "Untagged") << "the view follows the new stocks";
}

// --- upgrades ---

struct UpgradeScene {
  // The player's item 2 is `record`; the panel opens for it through the screen's controls.
  void Open(const std::string& record) {
    // Given second, the record becomes item 2, so the tests read it back under key "2". The item
    // must be tapped before b_upgrade, since the panel opens for the selected item.
    f.Give({Plain(1), record});
    f.OpenItems();
    f.Tap("2");
    f.Tap("b_upgrade");
    f.Frames(1);
  }
  // Looked up on each call rather than kept, because the panel exists only while it is open.
  weaponUpgradePanel& Panel() { return f.Get<weaponUpgradePanel>("upgradePanel(Clone)"); }
  ItemsWorld f;
};

// An upgrade needs two runes per level, with level 0 priced as level 1, and 1000 gold per rune.
// Level 3 needs 6 runes and 6000 gold; level 11 needs 22 and 22000.
TEST(Upgrade, TheRuneCostFollowsTheLevelAndTheControlOpensAtExactlyTheCost) {
  struct Row {
    int level, runes;
  };
  for (Row row : {Row{0, 2}, Row{1, 2}, Row{2, 4}, Row{3, 6}, Row{11, 22}}) {
    UpgradeScene t;
    // The level is the third field of the record.
    t.Open("4;0;" + std::to_string(row.level) + ";0;0;0;0;0;0");
    ItemsWorld& f = t.f;
    EXPECT_EQ(t.Panel().runeReq, row.runes) << row.level;
    EXPECT_EQ(t.Panel().Object().Parent(), f.Get("0.weapon").Ref());
    EXPECT_EQ(f.Count("b_upgrade"), 1);
    EXPECT_EQ(f.Label("t_runeCost"), std::to_string(1000 * row.runes));
    EXPECT_EQ(f.Label("t_starRune"), "0/" + std::to_string(row.runes));
    EXPECT_EQ(f.Get("bb_upgrade").Tag(), "Untagged") << "no rune chosen yet";
    // Both stocks are exact before the tap, so choosing the rune is the last condition still open.
    f.profile->SetInt("starRune", row.runes);
    f.profile->SetInt("gold", 1000 * row.runes);
    f.Tap("rune_star");
    EXPECT_EQ(f.Get("upgradeButtonPanel").LocalPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(f.Get("runeSelectBg").Position(), f.Get("rune_star").Position());
    EXPECT_EQ(f.Get("bb_upgrade").Tag(), "Button") << "exactly the runes and the gold: level " << row.level;
    f.profile->SetInt("starRune", row.runes - 1);
    t.Panel().CheckUpdateButton();
    EXPECT_EQ(f.Get("bb_upgrade").Tag(), "Untagged");
    EXPECT_EQ(f.Get("bb_upgrade").GetComponent<SpriteRenderer>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    // The runes are made whole again so that only the gold is short, by one.
    f.profile->SetInt("starRune", row.runes);
    f.profile->SetInt("gold", 1000 * row.runes - 1);
    t.Panel().CheckUpdateButton();
    EXPECT_EQ(f.Get("bb_upgrade").Tag(), "Untagged");
    const Color cost = LabelColor(f.Get("t_runeCost"));
    EXPECT_GT(cost.r, cost.g) << "the short gold shows red";
  }
}

// Every upgrade raises the level by one. Beyond that, star adds 2 to the crit, lightning 15 to the
// stun, sun 2 to the disarm, water takes 5 from the eighth field and adds 1 to the weight, and the
// scroll adds 5 damage and 1 crit.
TEST(Upgrade, EachRuneAddsItsIncrementsAndRaisesTheLevel) {
  struct Row {
    const char* control;
    const char* key;
    const char* after;  // of "5;crafted;3;10;4;20;6;-5;2"
    int fire;
  };
  const Row rows[] = {
      {"rune_fire", "fireRune", "5;crafted;4;10;4;20;6;-5;2", 1},
      {"rune_star", "starRune", "5;crafted;4;10;6;20;6;-5;2", 0},
      {"rune_lightning", "lightningRune", "5;crafted;4;10;4;35;6;-5;2", 0},
      {"rune_sun", "sunRune", "5;crafted;4;10;4;20;8;-5;2", 0},
      {"rune_water", "waterRune", "5;crafted;4;10;4;20;6;-10;3", 0},
      {"scroll_upgrade", "scrollUpgrade", "5;crafted;4;15;5;20;6;-5;2", 0},
  };
  for (const Row& r : rows) {
    UpgradeScene t;
    t.Open("5;crafted;3;10;4;20;6;-5;2");
    ItemsWorld& f = t.f;
    // Level 3 costs 6 runes and 6000 gold, which leaves 4 of the 10 and 1000 of the 7000. The next
    // upgrade, from level 4, costs 8 and 8000.
    f.profile->SetInt(r.key, 10);
    f.profile->SetInt("gold", 7000);
    f.Tap(r.control);
    f.Tap("bb_upgrade");
    EXPECT_EQ(f.S("2"), r.after) << r.control;
    // Fire changes no field but the level. Its effect is counted under a key of its own, "f" and
    // the item number.
    EXPECT_EQ(f.I("f2"), r.fire) << r.control;
    EXPECT_EQ(f.I(r.key), 4) << r.control << ": level 3 costs 6";
    EXPECT_EQ(f.I("gold"), 1000) << r.control;
    EXPECT_EQ(f.Label("t_gold"), "1000");
    EXPECT_EQ(t.Panel().runeReq, 8) << "the next upgrade costs more";
    EXPECT_EQ(f.Label("t_runeCost"), "8000");
    EXPECT_EQ(f.Label("t_weaponLevel"), "4") << "the details follow";
    EXPECT_EQ(f.Get("bb_upgrade").Tag(), "Untagged") << "4 runes and 1000 gold are not enough now";
  }
}

TEST(Upgrade, WaterRunesDriveTheDragBelowZeroAndTheScrollControlKeepsTheLevel) {
  UpgradeScene t;
  ItemsWorld& f = t.f;
  t.Open("12;0;0;0;0;0;0;0;0");
  f.profile->SetInt("waterRune", 100);
  f.profile->SetInt("gold", 1000000);
  f.Tap("rune_water");
  // From level 0 the eight upgrades cost 2+2+4+6+8+10+12+14 = 58 runes and 58000 gold, well within
  // the stocks. Each takes 5 from the drag and adds 1 to the weight, hence -40 and 8.
  for (int i = 0; i < 8; ++i) f.Tap("bb_upgrade");
  EXPECT_EQ(f.S("2"), "12;0;8;0;0;0;0;-40;8");
  // The record keeps the full -40, while the shown value stops at 0.001 instead of going negative.
  EXPECT_EQ(f.Label("t_fly"), "0.001") << "the katana's 0.03 less 0.04";

  EXPECT_EQ(f.Get("bb_upgradeScroll").Tag(), "Untagged") << "no scroll";
  EXPECT_EQ(f.Get("bb_upgradeScrollIco").GetComponent<SpriteRenderer>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  f.profile->SetInt("scrollUpgrade", 1);
  f.Tap("rune_star");  // any choice refreshes the controls
  EXPECT_EQ(f.Get("bb_upgradeScroll").Tag(), "Button");
  EXPECT_EQ(f.Get("bb_upgradeScrollIco").GetComponent<SpriteRenderer>()->color, (Color{1, 0, 0.73f, 1}));
  const int gold = f.I("gold");
  f.Tap("bb_upgradeScroll");
  EXPECT_EQ(f.S("2"), "12;0;8;5;1;0;0;-40;8") << "damage +5, crit +1, the level stays";
  EXPECT_EQ(f.I("scrollUpgrade"), 0);
  EXPECT_EQ(f.I("gold"), gold) << "no gold";
  // Still twice level 8: this control leaves the level alone, and the cost depends on the level.
  EXPECT_EQ(t.Panel().runeReq, 16) << "the cost did not move";
  EXPECT_EQ(f.Get("bb_upgradeScroll").Tag(), "Untagged");
  f.Tap("bb_upgradeScroll");
  EXPECT_EQ(f.I("scrollUpgrade"), 0) << "never below zero";

  f.Tap("b_close");
  // The closed panel is gone only after a frame has run.
  f.Frames(1);
  EXPECT_FALSE(f.Find("upgradePanel(Clone)"));
}

// Stocks spent elsewhere while the panel is open: both controls follow at once, both ways, and
// a press on a control that is off pays nothing and upgrades nothing.
TEST(Upgrade, TheControlsFollowTheStocksAndAnUpgradeIsPaidOnlyFromStocksThere) {
  UpgradeScene t;
  ItemsWorld& f = t.f;
  t.Open("4;0;3;0;0;0;0;0;0");  // 6 runes and 6000 gold
  f.profile->SetInt("starRune", 6);
  f.profile->SetInt("gold", 6000);
  f.Tap("rune_star");
  ASSERT_EQ(f.Get("bb_upgrade").Tag(), "Button");
  struct Row {
    const char* key;
    int left;  // after spending elsewhere
  };
  // One stock falls at a time, to 4500 of 6000 gold and then to 3 of 6 runes, while the other
  // still covers its cost.
  for (Row r : {Row{"gold", 4500}, Row{"starRune", 3}}) {
    SCOPED_TRACE(r.key);
    const int had = f.I(r.key);
    f.profile->SetInt(r.key, r.left);
    // A frame is all that passes: no tap, message or CheckUpdateButton() call.
    f.Frames(1);
    EXPECT_EQ(f.Get("bb_upgrade").Tag(), "Untagged");
    EXPECT_EQ(f.Get("bb_upgrade").GetComponent<SpriteRenderer>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    const Color cost = LabelColor(f.Get("t_runeCost"));
    EXPECT_EQ(cost.r > cost.g, std::string(r.key) == "gold") << "the gold cost is red exactly while gold is short";
    f.Tap("bb_upgrade");
    EXPECT_EQ(f.I(r.key), r.left);
    // The sum covers both stocks at once: 4500 + 6 while gold is short, 3 + 6000 while runes are.
    EXPECT_EQ(f.I("gold") + f.I("starRune"), r.left + (std::string(r.key) == "gold" ? 6 : 6000)) << "nothing taken";
    EXPECT_EQ(f.S("2"), "4;0;3;0;0;0;0;0;0");
    // Putting the stock back also gives the second row a full start.
    f.profile->SetInt(r.key, had);  // and won back
    f.Frames(1);
    EXPECT_EQ(f.Get("bb_upgrade").Tag(), "Button");
    EXPECT_EQ(f.Get("bb_upgrade").GetComponent<SpriteRenderer>()->color, (Color{0.3f, 0.9f, 0.35f, 1}));
  }

  f.profile->SetInt("scrollUpgrade", 1);
  f.Frames(1);
  EXPECT_EQ(f.Get("bb_upgradeScroll").Tag(), "Button") << "the scroll control follows too";
  f.profile->SetInt("scrollUpgrade", 0);
  f.Frames(1);
  EXPECT_EQ(f.Get("bb_upgradeScroll").Tag(), "Untagged");
  f.Tap("bb_upgradeScroll");
  EXPECT_EQ(f.I("scrollUpgrade"), 0);
  EXPECT_EQ(f.S("2"), "4;0;3;0;0;0;0;0;0");
}

// Skin tiles are named by number as the item cells are: the panel shows the item's own cell.
TEST(Upgrade, ThePanelShowsTheItemsCellPictureBesideSkinTilesOfTheSameNumber) {
  UpgradeScene t;
  ItemsWorld& f = t.f;
  // Item 2 holds weapon 12, so its number and its weapon differ, and a picture looked up by the
  // wrong one would show.
  f.Give({Plain(1), Plain(12)});
  f.OpenItems();
  // The grid is built again after the skin tiles exist (as after any equip or chest).
  f.world->SendMessage(f.Find("Menu"), "UpdateItemsView");
  f.Frames(1);
  // Without a skin tile named "2" there would be no clash of names and the test would prove
  // nothing.
  ASSERT_TRUE(f.Find("skinGrid/2"));
  // The path is needed because the bare name "2" now fits both a cell and a skin tile.
  f.Tap("itemsView/2");
  f.Tap("b_upgrade");
  f.Frames(1);
  const Sprite& cell = f.Get("itemsView/2").GetComponent<SpriteRenderer>()->sprite;
  // The expected picture comes from the weapon's template, so the cell itself is checked before
  // the panel is compared with it.
  EXPECT_EQ(cell, f.WeaponTemplate(12).FindChild("weap2")->GetComponent<SpriteRenderer>()->sprite);
  EXPECT_EQ(f.Get("weaponIconUpgrade").GetComponent<SpriteRenderer>()->sprite, cell);
}

}  // namespace
}  // namespace tf::test

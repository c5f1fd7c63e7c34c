// The inventory screen in the game's menu scene: the grid (five a row, four rows in view, later
// items parked), the cells' tints, the item details with their sums, and the rules of equip and
// delete; chests opened in the menu while it holds its item cache.
#include <gtest/gtest.h>

#include "ItemsFixture.h"
#include "economy/ChestAnimOpen.h"
#include "platform/base/Log.h"
#include "platform/draw/Render.h"
#include "platform/physics/Physics.h"

namespace tf::test {
namespace {

// Reads the tint from the cell's "tier" child, because the cell's own renderer carries the weapon
// picture. The cell must have that child with a SpriteRenderer, since neither is checked before
// use.
Color TierColour(GameObject& cell) { return cell.FindChild("tier")->GetComponent<SpriteRenderer>()->color; }

// Four rows of five hold 20 cells, so 22 items are the fewest that leave two to park, which shows
// that parked cells still move on from column to column.
TEST(InventoryGrid, TwentyTwoItemsFillFourRowsOfFiveAndParkTheLastTwo) {
  ItemsWorld f;
  std::vector<std::string> records;
  for (int i = 0; i < 22; ++i) records.push_back(Plain(i % 10));
  f.Give(records);
  f.OpenItems();
  std::vector<GameObject*> cells = f.Cells();
  ASSERT_EQ(cells.size(), 22u);
  // Offsets in the world from the grid, whatever the grid's own scale.
  ASSERT_NE(f.Get("itemsView").LossyScale().x, 1.0f) << "the grid is scaled to fit its page";
  // The grid's scale is not 1, so the offsets are taken between world positions. Local positions
  // would not show whether the cells really stand 1.5 apart.
  auto offset = [&](int i) { return cells[i]->Position() - f.Get("itemsView").Position(); };
  for (int i = 0; i < 22; ++i) {
    EXPECT_EQ(cells[i]->Name(), std::to_string(i + 1)) << "a cell is named after its item";
    const Vec3 at = offset(i);
    if (i < 20) {
      // Item 8 has i = 7, so row 1 and column 2, and is expected at x 3.0 and y -1.499. Only the
      // first row starts at x 0.001; the later rows start at 0.
      const int row = i / 5, col = i % 5;
      EXPECT_NEAR(at.x, row == 0 ? 0.001f + 1.5f * col : 1.5f * col, 1e-4) << i;
      EXPECT_NEAR(at.y, 0.001f - 1.5f * row, 1e-4) << i;
    } else {
      EXPECT_EQ(at.y, -999) << "item " << i + 1 << " is parked out of sight";
    }
  }
  // Parked cells keep the column they would have had in a fifth row: items 21 and 22 stand in
  // columns 0 and 1, and only their y puts them out of sight.
  EXPECT_NEAR(offset(20).x, 0, 1e-4);
  EXPECT_NEAR(offset(21).x, 1.5f, 1e-4);
  EXPECT_NEAR(cells[1]->Position().x - cells[0]->Position().x, 1.5f, 1e-4) << "1.5 apart in the world";
  // The picture is the template's "weap2" picture.
  EXPECT_EQ(cells[3]->GetComponent<SpriteRenderer>()->sprite,
            f.WeaponTemplate(3).FindChild("weap2")->GetComponent<SpriteRenderer>()->sprite);
  EXPECT_EQ(f.Get("weapSelect").Position(), cells[0]->Position()) << "the marker is on the equipped cell";
}

// The order of the rows matters: row i is given as item i + 1 and compared with cell i, so every
// record here must be one the grid can show.
TEST(InventoryGrid, CellsAreTintedByTierAndCraftedItemsOrange) {
  struct Row {
    std::string record;
    std::optional<Color> tint;  // none: the template's own colour
  };
  const Color blue{0, 0.5f, 1, 0.3f}, magenta{1, 0, 1, 0.3f}, red{1, 0, 0, 0.3f}, orange{1, 0.5f, 0, 0.3f};
  // The plain rows sit on both sides of each tier's edge: 14 is untinted and 15 blue, 20 blue and
  // 21 magenta, 24 magenta and 25 red. Of the two crafted rows, one would otherwise be magenta and
  // the other untinted.
  const std::vector<Row> rows = {
      {Plain(0), {}},
      {Plain(14), {}},
      {Plain(15), blue},
      {Plain(20), blue},
      {Plain(21), magenta},
      {Plain(24), magenta},
      {Plain(25), red},
      {Plain(31), red},
      {"22;crafted;5;1;1;10;1;0;0", orange},  // crafted wins over the tier
      {"3;crafted;2;0;0;10;0;0;0", orange},
  };
  ItemsWorld f;
  std::vector<std::string> records;
  for (auto& r : rows) records.push_back(r.record);
  f.Give(records);
  f.OpenItems();
  std::vector<GameObject*> cells = f.Cells();
  ASSERT_EQ(cells.size(), rows.size());
  // Taken from the menu's own cell template instead of a constant, so the untinted rows hold
  // whatever colour the scene gives it.
  const Color own = f.Get<Menu>("Menu").itemTemplate->FindChild("tier")->GetComponent<SpriteRenderer>()->color;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(TierColour(*cells[i]), rows[i].tint.value_or(own)) << rows[i].record;
    EXPECT_EQ(cells[i]->GetComponent<SpriteRenderer>()->color, (Color{1, 1, 1, 1})) << "the picture keeps its colour";
  }
}

TEST(InventoryGrid, AnUnreadableRecordIsLeftOutAndNamedAndTheOthersShow) {
  ItemsWorld f;
  // Items 2 and 3 are bad in different ways: one has three fields where the records written out in
  // this file have nine, the other names template 99.
  f.Give({Plain(1), "7;0;0", Plain(99), Plain(2)});
  // Cleared after the records are given and before the screen opens, so the lines found below come
  // from building the grid.
  ClearRecentLog();
  f.OpenItems();
  std::vector<GameObject*> cells = f.Cells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->Name(), "1");
  // The cell keeps its number in the profile, 4, although it is the second one shown. It therefore
  // stands in column 1, at 0.001 + 1.5 = 1.501.
  EXPECT_EQ(cells[1]->Name(), "4");
  EXPECT_NEAR(cells[1]->Position().x - f.Get("itemsView").Position().x, 1.501f, 1e-4)
      << "the cursor moves only for shown cells";
  std::string log;
  for (auto& l : RecentLog()) log += l + "\n";
  EXPECT_NE(log.find("item 2"), std::string::npos) << log;
  EXPECT_NE(log.find("item 3"), std::string::npos) << log;
}

TEST(ItemDetails, LabelsShowTheTemplatesValuesWithTheItemsBonuses) {
  ItemsWorld f;
  f.Give({Plain(1), "12;0;7;15;4;15;3;-20;5", "12;0;3;0;0;0;0;-50;0"});
  // Fire upgrades are kept outside the record, under "f" and the item's number. Item 3 has the
  // same template but no such count, so its fire damage stays at 1.75 x 4 = 7.
  f.profile->SetInt("f2", 2);
  f.OpenItems();
  // The examples: damage 20 + 15, stun 1.2 + 15 hundredths, fire 4 with two fire upgrades.
  GameObject& katana = f.WeaponTemplate(12);
  // The template is changed after the grid is built and before the tap, so the details have to be
  // worked out from the template at the moment of selection.
  auto& wm = *katana.GetComponent<WeaponMain>();
  wm.damage = 20;
  wm.stunCoeficient = 1.2f;
  wm.fireDamage = 4;
  wm.chanceCrit = 20;
  wm.chanceDisarm = 5;
  wm.lifeSteal = 2.5f;
  auto& body = *katana.GetComponent<RigidBody2D>();
  body.linearDrag = 0.03f;
  body.mass = 0.65f;
  f.Tap("itemsView/2");
  EXPECT_EQ(f.Label("t_weapName"), wm.weaponName);
  EXPECT_EQ(f.Label("t_weaponLevel"), "7");
  EXPECT_EQ(f.Label("t_dmg"), "35");
  // Crit and disarm bonuses are whole percent points added to the template's chance: 20 + 4 here
  // and 5 + 3 below.
  EXPECT_EQ(f.Label("t_crit"), "24%");
  EXPECT_EQ(f.Label("t_stun"), "x 1.35");
  EXPECT_EQ(f.Label("t_disarm"), "8%");
  EXPECT_EQ(f.Label("t_fly"), "0.01");     // 0.03 - 20 thousandths
  EXPECT_EQ(f.Label("t_weight"), "11.5");  // 10 x 0.65 + 5 tenths x 10
  EXPECT_EQ(f.Label("t_fireDmg"), "17");   // 1.75 x 4 + 6 + 3 + 1
  EXPECT_EQ(f.Label("t_lifeSteal"), "2.5%");
  EXPECT_EQ(f.Get("itemsCharacteristics").LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(f.Get("helpLegend").Position(), (Vec3{999, 999, 999}));

  f.Tap("itemsView/3");  // water upgrades drove the drag below zero
  // The record takes 50 thousandths off a drag of 0.03, which would give -0.02; the label shows
  // the floor of 0.001 instead.
  EXPECT_EQ(f.Label("t_fly"), "0.001");
  EXPECT_EQ(f.Label("t_fireDmg"), "7") << "no fire upgrades on item 3";
}

TEST(ItemDetails, TheEquippedItemCannotBeDeletedAndEquipMovesTheMarker) {
  ItemsWorld f;
  // The second argument is the number of the equipped item, the one whose delete must be refused.
  f.Give({Plain(1), Plain(2), Plain(3)}, 1);
  f.OpenItems();
  EXPECT_EQ(f.Get("itemsCharacteristics").LocalPosition(), (Vec3{999, 999, 0})) << "nothing selected yet";
  EXPECT_EQ(f.Get("helpLegend").LocalPosition(), (Vec3{0, 0, 0}));

  f.Tap("itemsView/1");  // the equipped item
  EXPECT_EQ(f.Get("b_equip").Position(), (Vec3{-10000, -3, 0})) << "equip hides for the equipped item";
  EXPECT_EQ(f.Get("b_delete").Tag(), "Untagged");
  EXPECT_EQ(f.Get("b_delete").GetComponent<SpriteRenderer>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(f.Get("pickItem").Position(), f.Get("itemsView/1").Position());
  f.Tap("b_delete");
  // The extra frame gives a removal time to take effect, so an unchanged list means the delete was
  // refused and is not merely pending.
  f.Frames(1);
  EXPECT_EQ(f.S("items"), "1;2;3") << "the equipped item stays";
  EXPECT_TRUE(f.Find("itemsView/1"));

  f.Tap("itemsView/2");
  EXPECT_EQ(f.Get("b_equip").LocalPosition(), (Vec3{5.93f, -0.85f, 0}));
  EXPECT_EQ(f.Get("b_delete").Tag(), "Button");
  EXPECT_EQ(f.Get("b_delete").GetComponent<SpriteRenderer>()->color, (Color{1, 0, 0, 1}));
  f.Tap("b_equip");
  EXPECT_EQ(f.S("weapon"), "2");
  // The menu holds its own copy of the equipped number beside the profile's, and equip has to
  // change both or they disagree.
  EXPECT_EQ(f.Get<Menu>("Menu").weapon, "2");
  EXPECT_EQ(f.Get("b_equip").Position(), (Vec3{-10000, -3, 0}));
  EXPECT_EQ(f.Get("weapSelect").Position(), f.Get("itemsView/2").Position()) << "the marker moves in the same frame";

  f.Tap("itemsView/3");
  f.Tap("b_delete");
  f.Frames(1);
  EXPECT_EQ(f.S("items"), "1;2");
  EXPECT_FALSE(f.Find("itemsView/3"));
  EXPECT_EQ(f.S("3"), Plain(3)) << "the record stays";
  EXPECT_EQ(f.Get("itemsCharacteristics").LocalPosition(), (Vec3{999, 999, 0})) << "the details are cleared";
  EXPECT_EQ(f.Cells().size(), 2u);
  // Deleting the item equipped a moment ago is refused too.
  f.Tap("itemsView/2");
  f.Tap("b_delete");
  f.Frames(1);
  EXPECT_EQ(f.S("items"), "1;2");
}

// The details follow equip at once, and the delete action asks the profile which item is
// equipped at the moment it deletes, whatever the details showed.
TEST(ItemDetails, TheItemJustEquippedOrEquippedMeanwhileIsNotDeleted) {
  // Both rounds end with item 2 equipped while its details are open. They differ in whether the
  // screen was told of it.
  for (bool meanwhile : {false, true}) {
    SCOPED_TRACE(meanwhile ? "equipped by another writer" : "equipped on this screen");
    ItemsWorld f;
    f.Give({Plain(1), Plain(2)}, 1);
    f.OpenItems();
    f.Tap("itemsView/2");
    ASSERT_EQ(f.Get("b_delete").Tag(), "Button");
    if (meanwhile) {
      // Written straight to the profile, so the details still offer the delete when the message
      // below arrives.
      f.profile->SetString("weapon", "2");
    } else {
      f.Tap("b_equip");
      EXPECT_EQ(f.Get("b_delete").Tag(), "Untagged");
      EXPECT_EQ(f.Get("b_delete").GetComponent<SpriteRenderer>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    }
    // Sent to the menu directly instead of tapped: in the first round the control has already lost
    // its "Button" tag, and the rule inside the delete action itself is what is tested.
    f.world->SendMessage(f.Find("Menu"), "HitButton", f.Find("b_delete"));
    f.Frames(1);
    EXPECT_EQ(f.S("items"), "1;2");
    EXPECT_EQ(f.S("weapon"), "2");
    EXPECT_TRUE(f.Find("itemsView/2"));
    EXPECT_EQ(f.Get("b_delete").Tag(), "Untagged") << "the refused control greys";
  }
}

TEST(MenuChests, AChestOpenedWhileTheCacheIsLoadedThenADeleteLosesNothingAndReusesNoNumber) {
  ItemsWorld f;
  f.Give({Plain(1), Plain(2), Plain(3)}, 1);
  f.OpenItems();
  ASSERT_EQ(f.Get<Menu>("Menu").items, "1;2;3");
  // A weekly chest (template 6) writes straight into the store; the menu's cache is behind.
  f.world->SendMessage(f.Get("_MenuChests").Ref(), "OpenChest", std::string("-21"));
  f.Frames(1);
  ObjectRef chest = f.Find("ChestOpenMenu(Clone)");
  ASSERT_TRUE(chest);
  EXPECT_EQ(chest->GetComponent<ChestAnimOpen>()->chestType, -21);
  EXPECT_FALSE(chest->FindChild("GetWeapon")->ActiveSelf()) << "closed for 1.5 s";
  // With the frame above this makes 96 frames, which must outlast the 1.5 s the chest stays
  // closed.
  f.Frames(95);
  EXPECT_TRUE(chest->FindChild("GetWeapon")->ActiveSelf());
  EXPECT_EQ(f.S("items"), "1;2;3;4");
  EXPECT_EQ(f.S("4"), Plain(6));
  EXPECT_EQ(f.Cells().size(), 4u) << "the new item shows at once";
  f.Tap("b_destroyParent");
  f.Frames(1);
  EXPECT_FALSE(f.Find("ChestOpenMenu(Clone)")) << "the chest's own control closes it";

  f.Tap("itemsView/2");
  f.Tap("b_delete");
  f.Frames(1);
  // A delete that worked from the old cached list "1;2;3" would have written "1;3" and lost item
  // 4.
  EXPECT_EQ(f.S("items"), "1;3;4") << "the chest's item is kept";
  // Deleting does not lower the last number given out, which is what keeps numbers from being used
  // twice.
  EXPECT_EQ(f.I("lastItem"), 4);

  // A random weapon chest grants through the menu: the next number, never a used one.
  f.world->SendMessage(f.Get("_MenuChests").Ref(), "OpenChest", std::string("-1;1"));
  f.Frames(100);
  // Three items are left, but the new one gets 5, one past lastItem. Numbering by the length of
  // the list would give 4, which is taken.
  EXPECT_EQ(f.S("items"), "1;3;4;5");
  EXPECT_EQ(f.S("5"), Plain(0)) << "amount 1 always draws template 0";
  EXPECT_EQ(f.Cells().size(), 4u);
  EXPECT_EQ(f.Get("redMarkerItems").LocalPosition(), (Vec3{2.71f, 2.16f, 0}));
}

TEST(MenuChests, AResourceChestFillsItsPanelAndABadArgumentIsNamed) {
  ItemsWorld f;
  f.Give({Plain(1)});
  f.OpenItems();
  // The argument is the chest's type, then the amount: type 3 pays 25 gems. The total equals the
  // grant here, so both labels below read 25.
  f.world->SendMessage(f.Get("_MenuChests").Ref(), "OpenChest", std::string("3;25"));
  f.Frames(100);
  EXPECT_EQ(f.I("gem"), 25);
  EXPECT_EQ(f.Label("t_gem"), "25") << "the menu shows the new total";
  EXPECT_EQ(f.Label("n_gem"), "25") << "the chest's panel shows the grant";

  ClearRecentLog();
  // In turn: nothing at all, a type that is no number, an amount left empty, an amount that is no
  // number, and one part too many.
  for (const char* bad : {"", "x", "3;", "3;y", "1;2;3"}) {
    f.world->SendMessage(f.Get("_MenuChests").Ref(), "OpenChest", std::string(bad));
    f.Frames(1);
  }
  int windows = 0;
  // Each match adds 1. The window of the good chest was not closed, so it is the one still
  // counted.
  for (GameObject* o : f.world->AllObjects()) windows += o->Name() == "ChestOpenMenu(Clone)";
  EXPECT_EQ(windows, 1) << "only the good chest";
  std::string log;
  for (auto& l : RecentLog()) log += l + "\n";
  EXPECT_NE(log.find("\"3;y\""), std::string::npos) << log;
}

}  // namespace
}  // namespace tf::test

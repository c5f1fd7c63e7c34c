// Weapon items: the record and list formats, and the menu's add, create and delete against
// the profile, also while chests append items straight to the store.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "menus/Menu.h"
#include "profile/WeaponItems.h"
#include "ui/TextLabel.h"

namespace tf {
namespace {

// --- formats --------------------------------------------------------------------------

TEST(ItemsFormat, RecordsReadAndWriteTheirNineFields) {
  EXPECT_EQ(items::NewRecord(6), "6;0;0;0;0;0;0;0;0");
  EXPECT_EQ(items::NewRecord(1), "1;0;0;0;0;0;0;0;0");
  // Only the second field is text; the others are whole numbers and may be negative. Building from
  // the parsed record has to give back the same string.
  items::Record r = items::ParseRecord("12;crafted;3;-5;10;109;0;-5;9");
  EXPECT_EQ(r, (items::Record{12, "crafted", 3, -5, 10, 109, 0, -5, 9}));
  EXPECT_EQ(items::BuildRecord(r), "12;crafted;3;-5;10;109;0;-5;9");
  EXPECT_EQ(items::TemplateIndexOf("17;0;0;0;0;0;0;0;0"), 17);
}

TEST(ItemsFormat, AFaultyRecordStopsItsReader) {
  // In order: empty, too few fields, ten fields instead of nine, a word for the first number, a
  // space before a number, and a fraction. Nothing is trimmed or rounded.
  for (const char* bad :
       {"", "1;0;0", "1;0;0;0;0;0;0;0;0;0", "x;0;0;0;0;0;0;0;0", "1;0;0;0;0;0;0;0; 1", "1;0;0;0;0;0;0;0;1.5"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(items::ParseRecord(bad), OperationStopped);
  }
  EXPECT_THROW(items::TemplateIndexOf(""), OperationStopped);
  EXPECT_THROW(items::TemplateIndexOf("two;0;0;0;0;0;0;0;0"), OperationStopped);
}

TEST(ItemsFormat, TheItemList) {
  struct Case {
    const char* list;
    const char* number;
    const char* appended;
    const char* removed;
  };
  // Both operations start from the same list. Appending keeps duplicates, while removing takes out
  // every equal entry and compares whole entries: taking 2 from "2;12;2;22" leaves "12;22", where
  // a plain text search would damage 12 and 22. A number not in the list changes nothing.
  const Case cases[] = {
      {"", "1", "1", ""},
      {"1", "1", "1;1", ""},
      {"1;2;3", "2", "1;2;3;2", "1;3"},
      {"1;2", "7", "1;2;7", "1;2"},
      {"2;12;2;22", "2", "2;12;2;22;2", "12;22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(items::AppendToList(c.list, c.number), c.appended);
    EXPECT_EQ(items::RemoveFromList(c.list, c.number), c.removed);
  }
  // An empty list has no entries, not one empty entry.
  EXPECT_TRUE(items::SplitList("").empty());
  EXPECT_EQ(items::SplitList("5;9"), (std::vector<std::string>{"5", "9"}));
}

// --- the menu -------------------------------------------------------------------------

constexpr const char* kMenuScene = R"({"objects": [
  {"name": "Menu", "components": [{"type": "Menu", "pickItem": "pickItem", "itemTemplate": "template:menu/itemCell"}]},
  {"name": "redMarkerItems", "position": [50, 50]},
  {"name": "itemsCharacteristics"},
  {"name": "itemsView", "position": [0, -20]},
  {"template": "weapons/catalogue"},
  {"name": "pickItem", "position": [1, 2]},
  {"name": "b_equip", "position": [3, 3]},
  {"name": "t_gold", "components": [{"type": "TextMesh"}]},
  {"name": "t_gem", "components": [{"type": "TextMesh"}]}]})";

// Each test gets its own fixture and profile, calls the menu directly and then reads the profile.
// SetUp runs no frame itself, so a test that needs the menu's first frame has to ask for it.
class ItemsMenu : public ::testing::Test {
 protected:
  void SetUp() override { f.Load(kMenuScene); }
  Menu& menu() { return f.Get<Menu>("Menu"); }
  std::string S(const char* key) { return f.profile->GetString(key); }
  test::Fixture f;
};

TEST_F(ItemsMenu, TheFirstItemOfAFreshProfile) {
  // The item gets number 1, which serves as the key of its record, its entry in the list and the
  // value of weapon. With nothing equipped yet, it is equipped at once and the marker moves from
  // (50, 50) to its cell.
  menu().AddWeaponItem(1);  // at the menu's creation, before its first frame
  EXPECT_EQ(S("1"), "1;0;0;0;0;0;0;0;0");
  EXPECT_EQ(S("items"), "1");
  EXPECT_EQ(f.profile->GetInt("lastItem"), 1);
  EXPECT_EQ(S("weapon"), "1");
  EXPECT_EQ(menu().weapon, "1");
  EXPECT_EQ(menu().itemOne, "1;0;0;0;0;0;0;0;0");
  EXPECT_EQ(f.Get("redMarkerItems").LocalPosition(), (Vec3{2.71f, 2.16f, 0}));
}

TEST_F(ItemsMenu, AddingAfterADeletionGivesANewNumberAndKeepsTheOldRecord) {
  // Templates 4, 9 and 2 become items 1, 2 and 3. After item 2 is deleted the next number comes
  // from lastItem, 3 + 1 = 4; counting the two left in the list would give 3 again and overwrite a
  // live record.
  for (int t : {4, 9, 2}) menu().AddWeaponItem(t);
  f.Frames(1);
  menu().DeleteWeaponItem("2");
  menu().AddWeaponItem(5);
  EXPECT_EQ(S("items"), "1;3;4");
  EXPECT_EQ(f.profile->GetInt("lastItem"), 4);
  EXPECT_EQ(S("2"), "9;0;0;0;0;0;0;0;0") << "a deleted item's record stays";
  EXPECT_EQ(S("4"), "5;0;0;0;0;0;0;0;0");
  EXPECT_EQ(S("weapon"), "1") << "only the first item was equipped";
}

TEST_F(ItemsMenu, DeletingTheOnlyItemLeavesAnEmptyList) {
  menu().AddWeaponItem(1);
  menu().DeleteWeaponItem("1");
  EXPECT_EQ(S("items"), "");
  // The number goes on from lastItem even though the list is empty, so this item is 2.
  menu().AddWeaponItem(3);
  EXPECT_EQ(S("items"), "2") << "no leading separator on an empty list";
}

TEST_F(ItemsMenu, DeleteClearsTheDetailsMovesTheFrameAndTheEquipButtonAndRemovesTheCell) {
  for (int t : {1, 2, 3}) menu().AddWeaponItem(t);
  menu().DeleteWeaponItem("2");
  EXPECT_EQ(f.Get("pickItem").Position(), (Vec3{1, 2 + 9999.0f, 0}));
  EXPECT_EQ(f.Get("b_equip").Position(), (Vec3{-10000, -3, 0}));
  // The cells are named by item number, and are looked up only after a frame has run.
  f.Frames(1);
  EXPECT_FALSE(f.Find("2"));
  EXPECT_TRUE(f.Find("3"));
  menu().DeleteWeaponItem("7");  // not in the list: rewritten unchanged
  EXPECT_EQ(S("items"), "1;3");
}

TEST_F(ItemsMenu, CreateStoresTheWholeRecordAndNeverEquips) {
  // Takes a finished record, where AddWeaponItem takes a template index and fills the other fields
  // with zeros.
  menu().CreateWeaponItem("8;crafted;5;-3;7;55;2;0;4");
  EXPECT_EQ(S("1"), "8;crafted;5;-3;7;55;2;0;4");
  EXPECT_EQ(S("items"), "1");
  EXPECT_EQ(S("weapon"), "") << "create never equips, even with nothing equipped";
  EXPECT_EQ(f.Get("redMarkerItems").LocalPosition(), (Vec3{50, 50, 0})) << "and shows no marker";
}

TEST_F(ItemsMenu, AnAddWithoutTheMarkerWritesNothing) {
  f.world->Destroy(f.Find("redMarkerItems"));
  f.Frames(1);
  // The guard keeps the stopped call from ending the test. The null results below tell a key never
  // written from one holding 0 or an empty string, so the add must not store even part of an item
  // before it needs the marker.
  f.world->Guard(menu(), "test", [&] { menu().AddWeaponItem(1); });
  EXPECT_EQ(f.profile->Find("items"), nullptr);
  EXPECT_EQ(f.profile->Find("lastItem"), nullptr);
  EXPECT_EQ(f.profile->Find("1"), nullptr);
}

TEST_F(ItemsMenu, ItemsAppendedByChestsWhileTheMenuIsLoadedAreNeverLostNorRenumbered) {
  menu().AddWeaponItem(1);
  f.Frames(1);  // the menu's first frame loads its cache
  ASSERT_EQ(menu().items, "1");
  // A chest appends straight to the store; the menu's cached copies are now behind.
  items::AddRecord(*f.profile, items::NewRecord(14));
  // The menu still holds "1" as its list while the store has "1;2". Numbering from the cached copy
  // would give 2 again and replace the chest's record, so the add has to go by the store and take
  // 3.
  menu().AddWeaponItem(7);
  EXPECT_EQ(S("items"), "1;2;3");
  EXPECT_EQ(S("2"), "14;0;0;0;0;0;0;0;0");
  EXPECT_EQ(S("3"), "7;0;0;0;0;0;0;0;0");
  items::AddRecord(*f.profile, items::NewRecord(15));
  menu().CreateWeaponItem("3;crafted;2;1;1;10;1;0;0");
  EXPECT_EQ(S("items"), "1;2;3;4;5");
  EXPECT_EQ(f.profile->GetInt("lastItem"), 5);
  // The chest's item 6 has to survive a delete too: writing back the cached list without 3 would
  // drop it. The menu's own copies must have caught up afterwards.
  items::AddRecord(*f.profile, items::NewRecord(16));
  menu().DeleteWeaponItem("3");
  EXPECT_EQ(S("items"), "1;2;4;5;6");
  EXPECT_EQ(menu().items, "1;2;4;5;6");
  EXPECT_EQ(menu().lastItem, 6);
}

TEST_F(ItemsMenu, SetGoldGemAddsAndShowsTheTotals) {
  f.profile->SetInt("gem", 15);
  // The amounts are added to what is stored, so 15 - 12 leaves 3 gems. Both labels are refreshed
  // even when one amount is zero.
  menu().SetGoldGem(0, -12);
  EXPECT_EQ(f.profile->GetInt("gem"), 3);
  EXPECT_EQ(LabelText(f.Get("t_gem")), "3");
  EXPECT_EQ(LabelText(f.Get("t_gold")), "0");
  EXPECT_EQ(f.profile->Find("gold"), nullptr) << "a zero amount writes nothing";
  menu().SetGoldGem(250, 0);
  EXPECT_EQ(f.profile->GetInt("gold"), 250);
  EXPECT_EQ(LabelText(f.Get("t_gold")), "250");
}

TEST_F(ItemsMenu, SetGoldGemWithoutItsLabelsStillWritesTheAmounts) {
  f.world->Destroy(f.Find("t_gold"));
  f.Frames(1);
  // The amounts have to be stored before the labels are touched, or the missing gold label would
  // lose them.
  f.world->Guard(menu(), "test", [&] { menu().SetGoldGem(100, 5); });
  EXPECT_EQ(f.profile->GetInt("gold"), 100);
  EXPECT_EQ(f.profile->GetInt("gem"), 5);
}

}  // namespace
}  // namespace tf

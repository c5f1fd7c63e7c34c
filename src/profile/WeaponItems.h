// Weapon items in the profile: the one reader and writer of the item record format and of the
// item list. The menu, chests, crafting, upgrades, the arena's weapon placement and the hero's
// weapon bonuses all go through here, so the format lives in one place.
//
// Item number: a positive integer given out in increasing order from "lastItem", never reused.
// Item list ("items"): the numbers of the inventory in the order they were added, joined by
// ";" ("" for an empty inventory). Item record (string key = the item number): nine fields
// joined by ";": template index, origin mark ("0" or "crafted"), level, damage, crit, stun,
// disarm, drag and weight bonus; every field but the origin mark is a decimal integer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tf {
class ProfileStore;
}

namespace tf::items {

inline constexpr int kRecordFields = 9;
// What follows the template index in the record of a new (not crafted) item.
inline constexpr std::string_view kNewRecordTail = ";0;0;0;0;0;0;0;0";
inline constexpr std::string_view kCraftedMark = "crafted";

struct Record {
  int templateIndex = 0;
  std::string origin = "0";
  int level = 0;
  int damage = 0;
  int crit = 0;    // percentage points
  int stun = 0;    // hundredths
  int disarm = 0;  // percentage points
  int drag = 0;    // thousandths
  int weight = 0;  // tenths
  bool operator==(const Record&) const = default;
};

// --- records ---
// The fields of a record, split at ";" (empty fields kept).
std::vector<std::string> SplitRecord(std::string_view record);
// The nine fields read as a record; stops the running operation when the record does not
// have nine fields or a number field is not a decimal integer. `key`, the item number the
// record is stored under, is named in the message when given.
Record ParseRecord(std::string_view record, std::string_view key = {});
// The template index alone (field 0); stops the running operation when it does not parse.
int TemplateIndexOf(std::string_view record, std::string_view key = {});
std::string BuildRecord(const Record& record);
// Fields joined with ";" (the inverse of SplitRecord).
std::string JoinRecord(const std::vector<std::string>& fields);
// The record of a new item of a template: "<index>;0;0;0;0;0;0;0;0".
std::string NewRecord(int templateIndex);

// --- the item list ---
// The entries of a list; "" is the empty list.
std::vector<std::string> SplitList(std::string_view list);
std::string JoinList(const std::vector<std::string>& entries);
// The list with `number` appended (no leading ";" on an empty list).
std::string AppendToList(std::string_view list, std::string_view number);
// The list without any entry equal to `number`, the others in order.
std::string RemoveFromList(std::string_view list, std::string_view number);

// --- against the profile store ---
struct Added {
  int number = 0;      // the new item's number, also the new "lastItem"
  std::string record;  // as written under the number
  std::string list;    // the new "items"
};
// Stops the running operation, naming "lastItem", when no item number is left to give out
// (the counter is at the largest 32-bit number). Operations that pay for an item call it
// before they take the payment.
void RequireItemNumberLeft(const ProfileStore& store);
// Gives out the next number and writes, in this order, the record under it, the list with
// the number appended and "lastItem". Works from the store's own "items" and "lastItem" at
// the moment of the call, so writers that hold no cache (chests in an arena) and the menu
// (which holds one) never lose an entry or reuse a number. Stops the running operation,
// writing nothing, when no number is left (RequireItemNumberLeft).
Added AddRecord(ProfileStore& store, std::string_view record);
// A new item of template `templateIndex` with every other field "0" (AddRecord of
// NewRecord); equips it when nothing is equipped ("weapon" reads "").
Added AddNewItem(ProfileStore& store, int templateIndex);
// A new item whose record is the whole nine-field `record`, as given; never equips.
Added CreateItem(ProfileStore& store, std::string_view record);
// Removes `number` from the store's "items" and returns the new list. The record and the
// other item keys stay.
std::string RemoveFromStoreList(ProfileStore& store, std::string_view number);
// The record of the equipped item: the record stored under the number that "weapon" holds.
std::string EquippedRecord(const ProfileStore& store);
// The same; stops the running operation, naming both keys, when there is no such record.
std::string RequireEquippedRecord(const ProfileStore& store);

}  // namespace tf::items

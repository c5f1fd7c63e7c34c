/*
 * Reads, builds and stores weapon items. An item is a text record of nine fields joined by ";",
 * kept under its own number; `items` lists the numbers, `lastItem` holds the last one given out
 * and `weapon` the equipped one. New items all go through AddRecord, which writes the first three,
 * while the parsing functions stop with a message that quotes the bad record.
 */
#include "profile/WeaponItems.h"

#include <fmt/format.h>

#include <limits>

#include "platform/base/Errors.h"
#include "platform/store/ProfileStore.h"
#include "profile/Keys.h"

namespace tf::items {

namespace {
// Always returns at least one part: n separators give n + 1 parts and empty ones are kept, so
// "a;;b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> SplitAt(std::string_view text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// The reverse of SplitAt with the same separator; no parts give an empty text.
std::string JoinWith(const std::vector<std::string>& parts, char sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}
}  // namespace

std::vector<std::string> SplitRecord(std::string_view record) { return SplitAt(record, ';'); }

namespace {
// How messages name a record: with its key when the caller knows it.
std::string Described(std::string_view record, std::string_view key) {
  if (key.empty()) return fmt::format("item record \"{}\"", record);
  return fmt::format("key \"{}\" holds item record \"{}\"", key, record);
}

int RecordField(const std::vector<std::string>& fields, size_t i, std::string_view record, std::string_view key) {
  int v = 0;
  if (!TryParseInt(fields[i], v))
    Stop(fmt::format("{}: field {} is not a whole number: \"{}\"", Described(record, key), i, fields[i]));
  return v;
}
}  // namespace

Record ParseRecord(std::string_view text, std::string_view key) {
  std::vector<std::string> f = SplitRecord(text);
  // Comes before any field is read, so the fixed indexes up to 8 below exist.
  if (static_cast<int>(f.size()) != kRecordFields)
    Stop(fmt::format("{}: an item record has nine fields, got {}", Described(text, key), f.size()));
  Record r;
  r.templateIndex = RecordField(f, 0, text, key);
  // The one field kept as text, so it may hold anything but a ";".
  r.origin = f[1];
  r.level = RecordField(f, 2, text, key);
  r.damage = RecordField(f, 3, text, key);
  r.crit = RecordField(f, 4, text, key);
  r.stun = RecordField(f, 5, text, key);
  r.disarm = RecordField(f, 6, text, key);
  r.drag = RecordField(f, 7, text, key);
  r.weight = RecordField(f, 8, text, key);
  return r;
}

int TemplateIndexOf(std::string_view record, std::string_view key) {
  // Needs no count check, because a split always yields a field 0; the other fields are neither
  // counted nor parsed.
  return RecordField(SplitRecord(record), 0, record, key);
}

std::string BuildRecord(const Record& r) {
  // The order must match the indexes in ParseRecord, since fields are known by position alone.
  return JoinWith({std::to_string(r.templateIndex), r.origin, std::to_string(r.level), std::to_string(r.damage),
                   std::to_string(r.crit), std::to_string(r.stun), std::to_string(r.disarm), std::to_string(r.drag),
                   std::to_string(r.weight)},
                  ';');
}

std::string JoinRecord(const std::vector<std::string>& fields) { return JoinWith(fields, ';'); }

std::string NewRecord(int templateIndex) {
  // The tail split at ";" gives nine parts, the first empty; the template index takes its place.
  std::vector<std::string> parts = SplitAt(kNewRecordTail, ';');
  parts[0] = std::to_string(templateIndex);
  return JoinWith(parts, ';');
}

std::vector<std::string> SplitList(std::string_view list) {
  // Without this, an empty list would split into one empty entry and look like one item.
  if (list.empty()) return {};
  return SplitAt(list, ';');
}

std::string JoinList(const std::vector<std::string>& entries) { return JoinWith(entries, ';'); }

std::string AppendToList(std::string_view list, std::string_view number) {
  // Avoids a leading ";", which would read back as an empty first entry.
  if (list.empty()) return std::string(number);
  return std::string(list) + ";" + std::string(number);
}

// Compares whole entries and drops every match: taking "3" from "3;13;3" leaves "13".
std::string RemoveFromList(std::string_view list, std::string_view number) {
  std::vector<std::string> kept;
  for (auto& e : SplitList(list))
    if (e != number) kept.push_back(e);
  return JoinList(kept);
}

void RequireItemNumberLeft(const ProfileStore& store) {
  const int last = keys::lastItem.Get(store);
  // The next number is this one plus 1, which would overflow a signed int at the maximum.
  if (last == std::numeric_limits<int>::max())
    Stop(fmt::format("key \"{}\" holds {}: no weapon item number is left to give out", keys::lastItem.Name(), last));
}

Added AddRecord(ProfileStore& store, std::string_view record) {
  // Checked before the first write, so a stop here leaves the store unchanged.
  RequireItemNumberLeft(store);
  const int last = keys::lastItem.Get(store);
  Added a;
  // With `lastItem` 4 and `items` "1;4", the new item is 5 and the list becomes "1;4;5". Numbers
  // follow the counter and not the list, so removing an item does not free its number.
  a.number = last + 1;
  a.record = std::string(record);
  a.list = AppendToList(keys::items.Get(store), std::to_string(a.number));
  // Record first: an item exists once its record, its list entry and the counter are written.
  keys::ItemRecord(a.number).Set(store, a.record);
  keys::items.Set(store, a.list);
  keys::lastItem.Set(store, a.number);
  return a;
}

Added AddNewItem(ProfileStore& store, int templateIndex) {
  Added a = AddRecord(store, NewRecord(templateIndex));
  // Equips the new item only when nothing is equipped, so a later item does not replace the
  // player's choice.
  if (keys::weapon.Get(store).empty()) keys::weapon.Set(store, std::to_string(a.number));
  return a;
}

Added CreateItem(ProfileStore& store, std::string_view record) {
  // Splitting and joining at the same separator gives the text back as it was. The fields are not
  // counted or parsed here; ParseRecord does that when the record is read.
  return AddRecord(store, JoinRecord(SplitRecord(record)));
}

// Only the list changes: the item's record, `lastItem` and `weapon` keep their values. The new
// list is returned so that the caller need not read it again.
std::string RemoveFromStoreList(ProfileStore& store, std::string_view number) {
  std::string list = RemoveFromList(keys::items.Get(store), number);
  keys::items.Set(store, list);
  return list;
}

// Two reads: `weapon` gives a number such as "7", and the key "7" gives the record. The result is
// a copy, so later writes to the store do not affect it.
std::string EquippedRecord(const ProfileStore& store) { return keys::ItemRecord(keys::weapon.Get(store)).Get(store); }

std::string RequireEquippedRecord(const ProfileStore& store) {
  const std::string number = keys::weapon.Get(store);
  std::string record = keys::ItemRecord(number).Get(store);
  // An empty text is also what a key never written reads as, so this catches an equipped number
  // without a record.
  if (record.empty())
    Stop(fmt::format("key \"{}\" holds \"{}\", but key \"{}\" holds no item record", keys::weapon.Name(), number,
                     number));
  return record;
}

}  // namespace tf::items

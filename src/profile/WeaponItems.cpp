#include "profile/WeaponItems.h"

#include <limits>

#include "platform/core/Errors.h"
#include "platform/core/ProfileStore.h"

namespace tf::items {

namespace {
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

Record ParseRecord(std::string_view text) {
  std::vector<std::string> f = SplitRecord(text);
  if (static_cast<int>(f.size()) != kRecordFields)
    Stop("an item record has nine fields, got " + std::to_string(f.size()) + " in \"" + std::string(text) + "\"");
  Record r;
  r.templateIndex = ParseInt(f[0]);
  r.origin = f[1];
  r.level = ParseInt(f[2]);
  r.damage = ParseInt(f[3]);
  r.crit = ParseInt(f[4]);
  r.stun = ParseInt(f[5]);
  r.disarm = ParseInt(f[6]);
  r.drag = ParseInt(f[7]);
  r.weight = ParseInt(f[8]);
  return r;
}

int TemplateIndexOf(std::string_view record) { return ParseInt(SplitRecord(record).front()); }

std::string BuildRecord(const Record& r) {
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
  if (list.empty()) return {};
  return SplitAt(list, ';');
}

std::string JoinList(const std::vector<std::string>& entries) { return JoinWith(entries, ';'); }

std::string AppendToList(std::string_view list, std::string_view number) {
  if (list.empty()) return std::string(number);
  return std::string(list) + ";" + std::string(number);
}

std::string RemoveFromList(std::string_view list, std::string_view number) {
  std::vector<std::string> kept;
  for (auto& e : SplitList(list))
    if (e != number) kept.push_back(e);
  return JoinList(kept);
}

Added AddRecord(ProfileStore& store, std::string_view record) {
  int last = store.GetInt(kLastItemKey);
  if (last == std::numeric_limits<int>::max()) Stop("no item number is left after " + std::to_string(last));
  Added a;
  a.number = last + 1;
  a.record = std::string(record);
  a.list = AppendToList(store.GetString(kItemsKey), std::to_string(a.number));
  // Record first: an item exists once its record, its list entry and the counter are written.
  store.SetString(std::to_string(a.number), a.record);
  store.SetString(kItemsKey, a.list);
  store.SetInt(kLastItemKey, a.number);
  return a;
}

std::string RemoveFromStoreList(ProfileStore& store, std::string_view number) {
  std::string list = RemoveFromList(store.GetString(kItemsKey), number);
  store.SetString(kItemsKey, list);
  return list;
}

std::string EquippedRecord(const ProfileStore& store) { return store.GetString(store.GetString(kWeaponKey)); }

}  // namespace tf::items

/*
 * Writes, finds, judges and restores the backup copies kept beside a profile. Each database
 * carries a random lineage number in its application_id, plus a flag when it was started after
 * damage. WriteBackup uses the lineage to thin out old copies, and RestoreBackup uses it to choose
 * one when the caller names none. FindBackups passes each candidate through Inspect, so its
 * callers get a verdict with every file. RestoreBackup takes the lock, prepares a copy under a
 * temporary name, keeps the current profile aside and only then renames the copy into place.
 */
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

#include "platform/base/TimeStamp.h"
#include "platform/store/ProfileStoreDetail.h"

// Backups of a profile, their lineage, and restoring one in a way a killed process cannot
// leave half done.

namespace tf {

namespace fs = std::filesystem;

using namespace store_detail;

namespace {

// Set by tests: called before each change restore-backup makes to the files.
std::function<void()> g_beforeRestoreStep;

// How many backups of one profile are kept; backups of a profile that was replaced after
// damage are never thinned out by the backups of its successor.
constexpr std::size_t kKeptBackups = 5;

// A bare file name has an empty parent, which cannot be listed as a folder, so "." stands in for
// it.
fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }
std::string BackupPrefix(const fs::path& path) { return path.filename().string() + ".bak-"; }

// Reads one backup without changing it; backups are single files in rollback mode, so a
// read-only open creates nothing next to them.
void Inspect(BackupFile& backup) {
  struct stat info {};
  if (::stat(backup.path.c_str(), &info) == 0) backup.written = info.st_mtime;
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(backup.path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Owns the handle whether or not opening succeeded, so each return below closes it.
  std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
  Attempt checked;
  bool empty = false;
  if (rc != SQLITE_OK)
    checked = Fail(raw, rc, "opening it failed");
  else
    checked = CheckDatabase(raw, empty);
  // An empty database is fine for a new profile, but as a backup it would restore nothing.
  if (checked.status == Status::kOk && empty) checked = Damaged("it is empty");
  if (checked.status != Status::kOk) {
    backup.problem = checked.reason;
    return;
  }
  backup.id = ReadId(raw);
  int gold = 0, gem = 0;
  std::string story;
  LocalStatement stmt;
  // These keys feed only the summary: one that is missing shows as 0 or "-" and does not make the
  // backup unusable.
  if (Prepare(raw, "SELECT key, int_value, text_value FROM profile WHERE key IN ('gold', 'gem', 'StoryLevel')", stmt) ==
      SQLITE_OK) {
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 2));
      const std::string_view name = key != nullptr ? key : "";
      if (name == "gold") gold = sqlite3_column_int(stmt.get(), 1);
      if (name == "gem") gem = sqlite3_column_int(stmt.get(), 1);
      if (name == "StoryLevel" && text != nullptr) story = text;
    }
  }
  // With gold 777, gem 15 and no StoryLevel this reads "gold 777, gems 15, story level -".
  backup.summary = fmt::format("gold {}, gems {}, story level {}", gold, gem, story.empty() ? "-" : story);
  backup.usable = true;
}

std::string TimeText(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  // The format yields 19 characters and a terminator, e.g. "2026-02-03 09:07:30".
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

namespace store_detail {

void BeforeRestoreStep() {
  // Empty unless a test has set it, and calling an empty std::function throws.
  if (g_beforeRestoreStep) g_beforeRestoreStep();
}

// Draws until something other than 0 is left once the flag is masked out, because 0 is what ReadId
// returns for a database without an id. The flag stays clear for Open to add.
std::uint32_t NewLineage() {
  std::random_device random;
  std::uint32_t id = 0;
  while ((id & ~kAfterDamage) == 0) id = random() & ~kAfterDamage;
  return id;
}

// Two ids that differ only in the flag belong to the same lineage.
std::uint32_t LineageOf(std::uint32_t id) { return id & ~kAfterDamage; }

std::uint32_t ReadId(sqlite3* db) {
  LocalStatement stmt;
  if (Prepare(db, "PRAGMA application_id", stmt) != SQLITE_OK || sqlite3_step(stmt.get()) != SQLITE_ROW) return 0;
  // SQLite hands the id back as a signed number; the cast restores the bits that WriteId stored,
  // so -2147483647 becomes 0x80000001 again.
  return static_cast<std::uint32_t>(sqlite3_column_int64(stmt.get(), 0));
}

int WriteId(sqlite3* db, std::uint32_t id) {
  // A number of our own making, not text from a key or a file.
  const std::string sql = fmt::format("PRAGMA application_id = {}", static_cast<std::int32_t>(id));
  return Exec(db, sql.c_str());
}

std::vector<BackupFile> FindBackups(const fs::path& path) {
  std::vector<BackupFile> found;
  const std::string name = path.filename().string();
  const std::string prefix = BackupPrefix(path);
  std::error_code ec;
  // With `ec` a missing or unreadable folder ends the loop instead of throwing, and the list comes
  // back empty.
  for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    BackupFile backup;
    if (file == name + ".bak") {
      // The name without a stamp ranks as the oldest: 0 sorts behind every numbered backup, and
      // the next number after it is 1.
      backup.sequence = 0;
    } else if (file.starts_with(prefix)) {
      // "<name>.bak-<yyyymmdd>-<hhmmss>-<sequence>"
      const std::string_view rest = std::string_view(file).substr(prefix.size());
      const auto dash = rest.rfind('-');
      // In "20260203-090730-12" the last dash is at index 15 and the length is 18, which is 16 +
      // 2, so the name passes. Only positions are tested, not whether the stamp consists of
      // digits.
      if (dash == std::string_view::npos || rest.size() != 16 + (rest.size() - dash - 1) || dash != 15) continue;
      const std::string_view number = rest.substr(dash + 1);
      const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), backup.sequence);
      // The whole tail has to be a number above 0: "12x" is skipped, and so is "0", which is kept
      // for the name without a stamp.
      if (error != std::errc() || stop != number.data() + number.size() || backup.sequence <= 0) continue;
    } else {
      continue;
    }
    if (!it->is_regular_file(ec)) continue;
    backup.path = it->path();
    Inspect(backup);
    found.push_back(std::move(backup));
  }
  // Ordered by sequence rather than by time, so a changed clock cannot alter which backup counts
  // as newest.
  std::sort(found.begin(), found.end(),
            [](const BackupFile& a, const BackupFile& b) { return a.sequence > b.sequence; });
  return found;
}

bool WriteBackup(sqlite3* source, const fs::path& path, std::string& error) {
  const auto existing = FindBackups(path);
  // The list is sorted newest first, so with 7, 6 and 5 present the next is 8. Unusable backups
  // count as well, which keeps their numbers from being used again.
  const long next = existing.empty() ? 1 : existing.front().sequence + 1;
  const fs::path backup = FolderOf(path) / fmt::format("{}{}-{}", BackupPrefix(path), LocalTimeStamp(), next);
  // This name does not match the pattern FindBackups looks for, so a copy cut short by a kill is
  // never taken for a backup.
  const fs::path temp = WithSuffix(path, ".backup-new");
  std::error_code ec;
  fs::remove(temp, ec);
  // A journal left by a killed run would be rolled back into the new file, so it goes together
  // with that file.
  fs::remove(WithSuffix(temp, "-journal"), ec);

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> dest(raw, &sqlite3_close_v2);
  if (rc != SQLITE_OK) {
    error = fmt::format("opening {} failed: {}", Quoted(temp), SqliteMessage(raw, rc));
    return false;
  }
  // Reads through the source's open connection, so commits still in its log are part of the copy.
  sqlite3_backup* copy = sqlite3_backup_init(raw, "main", source, "main");
  if (copy == nullptr) {
    error = fmt::format("copying to {} failed: {}", Quoted(temp), SqliteMessage(raw, sqlite3_errcode(raw)));
    return false;
  }
  // A count of -1 asks for all remaining pages in a single call.
  sqlite3_backup_step(copy, -1);
  rc = sqlite3_backup_finish(copy);
  // The copy keeps the source's WAL mark; a backup is a single self-contained file.
  if (rc == SQLITE_OK) rc = Exec(raw, "PRAGMA journal_mode = DELETE");
  // The id is carried over with its flag, since thinning and the default choice in RestoreBackup
  // both compare lineages.
  if (rc == SQLITE_OK) rc = WriteId(raw, ReadId(source));
  if (rc != SQLITE_OK) {
    error = fmt::format("copying to {} failed: {}", Quoted(temp), SqliteMessage(raw, rc));
    // Closed after the message has been built from it and before its file is removed.
    dest.reset();
    fs::remove(temp, ec);
    return false;
  }
  // The file has to be complete and closed before it gets a backup's name.
  dest.reset();
  if (!RenameNoReplace(temp, backup, ec)) {
    error = fmt::format("renaming {} to {} failed: {}", Quoted(temp), Quoted(backup), ec.message());
    fs::remove(temp, ec);
    return false;
  }
  const std::uint32_t lineage = LineageOf(ReadId(source));
  std::size_t kept = 1;  // the one just written
  for (const auto& old : existing) {
    // Unusable backups and those of another lineage are neither counted nor removed.
    if (!old.usable || LineageOf(old.id) != lineage) continue;
    // With five older backups of this lineage the count goes 2, 3, 4, 5, 6, so the last and oldest
    // is removed and five remain with the new one.
    if (++kept > kKeptBackups) fs::remove(old.path, ec);
  }
  return true;
}

}  // namespace store_detail

void ProfileStore::BeforeRestoreStepForTesting(std::function<void()> hook) { g_beforeRestoreStep = std::move(hook); }

std::vector<ProfileStore::BackupInfo> ProfileStore::ListBackups(const fs::path& path) {
  std::vector<BackupInfo> list;
  for (const auto& backup : FindBackups(path))
    list.push_back(
        {backup.path, TimeText(backup.written), backup.usable ? backup.summary : backup.problem, backup.usable});
  return list;
}

bool ProfileStore::RestoreBackup(const fs::path& path, std::string& message) {
  return RestoreBackup(path, {}, message);
}

// Until the prepared copy is closed the work happens beside the profile, so a return up to that
// point leaves the profile itself in place.
bool ProfileStore::RestoreBackup(const fs::path& path, const fs::path& chosen, std::string& message) {
  std::error_code ec;
  if (std::string wrong = NotAProfileFile(path); !wrong.empty()) {
    message = fmt::format("{}; nothing was changed.", wrong);
    return false;
  }
  // Held to the end: no game starts on the profile while it is being replaced.
  bool held = false;
  const FileLock lock(TakeFileLock(path, true, held));
  if (held) {
    message = HeldByGameMessage(path);
    return false;
  }
  Cache currentKeys;
  std::uint32_t currentId = 0;
  // Decides two things later on: whether the current id may guide the choice of backup, and
  // whether the profile's log is folded into it. The keys that were read are not used.
  const bool healthy =
      fs::exists(path, ec) && ProfileStoreAccess::ReadCopy(path, currentKeys, currentId).status == Status::kOk;
  BackupFile pick;
  if (!chosen.empty()) {
    pick.path = chosen;
    // A bare name is tried as given, relative to the working directory, and only then in the
    // profile's folder.
    if (!fs::exists(pick.path, ec) && !chosen.has_parent_path()) pick.path = FolderOf(path) / chosen;
    if (!fs::is_regular_file(pick.path, ec)) {
      message = fmt::format("There is no backup file {}; nothing was changed.", Quoted(chosen));
      return false;
    }
    Inspect(pick);
  } else {
    const auto backups = FindBackups(path);
    if (backups.empty()) {
      message = fmt::format(
          "There is no backup of {} to restore (one is made each time a profile holding progress is opened).",
          Quoted(path));
      return false;
    }
    // Holds pointers into `backups`, which therefore stays unchanged until the pick has been
    // copied out.
    std::vector<const BackupFile*> usable;
    for (const auto& backup : backups)
      if (backup.usable) usable.push_back(&backup);
    if (usable.empty()) {
      message = fmt::format("The backup {} cannot be used ({}); nothing was changed.", Quoted(backups.front().path),
                            backups.front().problem);
      return false;
    }
    // A profile started after damage points back to the one it replaced; any other profile
    // goes back to its own last backup.
    std::optional<std::uint32_t> current;
    // Stays unset when the current profile is missing or unreadable; the loop then ends at once
    // and the newest usable backup is taken.
    if (healthy) current = currentId;
    const BackupFile* best = nullptr;
    for (const BackupFile* backup : usable) {
      if (!current) break;
      const bool sameLineage = LineageOf(backup->id) == LineageOf(*current);
      // The list is newest first, so the first match wins. With backups of lineage 9, 9 and 4, a
      // current id of lineage 9 with the flag picks the 4, and without the flag the first 9.
      if ((*current & kAfterDamage) != 0 ? !sameLineage : sameLineage) {
        best = backup;
        break;
      }
    }
    // When no lineage matches, the newest usable backup is taken.
    pick = *(best != nullptr ? best : usable.front());
  }
  // Catches a chosen file that Inspect turned down; the default choice has only usable ones to
  // pick from.
  if (!pick.usable) {
    message = fmt::format("The backup {} cannot be used ({}); nothing was changed.", Quoted(pick.path), pick.problem);
    return false;
  }

  // In the profile's own folder, so that the final step is a rename within one file system and not
  // a copy.
  const fs::path temp = WithSuffix(path, ".restoring");
  fs::remove(temp, ec);
  if (!fs::copy_file(pick.path, temp, fs::copy_options::overwrite_existing, ec)) {
    message = fmt::format("Copying the backup {} to {} failed ({}); nothing was changed.", Quoted(pick.path),
                          Quoted(temp), ec.message());
    fs::remove(temp, ec);
    return false;
  }
  {
    // The restored profile is the old one again, no longer one started after damage.
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // The block's end closes this connection, so the file is no longer open when it is renamed
    // below.
    Db copy(raw);
    if (rc == SQLITE_OK) rc = WriteId(raw, LineageOf(pick.id));
    if (rc != SQLITE_OK) {
      message = fmt::format("Preparing the copy {} of the backup failed ({}); nothing was changed.", Quoted(temp),
                            SqliteMessage(raw, rc));
      copy.reset();
      fs::remove(temp, ec);
      return false;
    }
  }

  // Stays empty when there was nothing to keep aside; the messages at the end depend on it.
  fs::path movedTo;
  if (fs::exists(path, ec)) {
    // The current profile keeps its place until the backup replaces it in one rename; it is
    // kept under a second name first. Its log goes into it beforehand, since a log left
    // beside the restored file would be replayed into it.
    if (healthy) {
      BeforeRestoreStep();
      FoldLog(path);
    }
    BeforeRestoreStep();
    const KeptAside kept = KeepAside(path, "replaced");
    if (kept.path.empty()) {
      message = fmt::format("The current profile {} could not be kept aside ({}); nothing was changed.", Quoted(path),
                            kept.error);
      fs::remove(temp, ec);
      return false;
    }
    movedTo = kept.path;
    BeforeRestoreStep();
    fs::rename(temp, path, ec);
  } else {
    bool stale = false;
    // With no profile at the path, log files left there would still be taken as belonging to the
    // restored one.
    for (auto sidecar : kSidecars) stale = stale || fs::exists(WithSuffix(path, sidecar), ec);
    if (stale) {
      // Only stale log files: park them under a placeholder so they cannot replay into the copy.
      std::FILE* placeholder = std::fopen(path.c_str(), "wx");
      // The "x" mode makes fopen fail rather than truncate a file that has appeared since the
      // check above.
      if (placeholder != nullptr) std::fclose(placeholder);
      BeforeRestoreStep();
      const MovedAside moved = MoveAside(path, "replaced");
      if (moved.path.empty()) {
        message = fmt::format("The stale log files of {} could not be moved aside ({}); nothing was changed.",
                              Quoted(path), moved.error);
        fs::remove(temp, ec);
        return false;
      }
      movedTo = moved.path;
    }
    BeforeRestoreStep();
    RenameNoReplace(temp, path, ec);
  }
  // The backup was only copied, so it is still in its place whichever rename failed.
  if (ec) {
    message =
        fmt::format("Putting the backup in place at {} failed ({}); it is still at {}{}.", Quoted(path), ec.message(),
                    Quoted(pick.path),
                    movedTo.empty() ? "" : fmt::format(" and the previous profile is also at {}", Quoted(movedTo)));
    fs::remove(temp, ec);
    return false;
  }
  message = fmt::format("Restored the profile {} from its backup {} of {} ({})", Quoted(path), Quoted(pick.path),
                        TimeText(pick.written), pick.summary);
  message += movedTo.empty() ? "." : fmt::format("; the previous profile was moved to {}.", Quoted(movedTo));
  return true;
}

}  // namespace tf

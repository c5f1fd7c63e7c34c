/*
 * Loads a profile database into a map, serves reads from that map and writes changed keys back in
 * one transaction. Open takes the file lock first and then runs TryOpen, whose status decides
 * between using the file, moving it aside and starting again, or falling back to a store in
 * memory. Setters change the map and queue the changed node; Commit passes the queue to
 * WritePending and empties it only after success. ReadOnly sends a temporary copy through the same
 * TryOpen, so the profile's own files stay as they were.
 */
#include "platform/store/ProfileStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdlib.h>  // mkdtemp
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/base/Host.h"
#include "platform/base/Log.h"
#include "platform/store/ProfileStoreDetail.h"

// The profile store's core: opening and reading the profile file, the keys in memory, and the
// commit that writes the changed keys in one transaction.

namespace tf {

namespace fs = std::filesystem;

using namespace store_detail;

namespace {

// Open's failures end here, so a caller still gets a working store together with the reason why it
// will not persist.
ProfileStore::OpenResult MemoryOnly(std::string notice) { return {ProfileStore::InMemory(), std::move(notice)}; }

std::string NotSavedNotice(const fs::path& path, std::string_view why) {
  return fmt::format("The profile {} {}; progress made in this run will not be saved.", Quoted(path), why);
}

// A private temporary folder, removed with everything in it.
struct TempFolder {
  // Stays empty when mkdtemp fails; ReadCopy tests for that before it copies anything.
  fs::path path;
  TempFolder() {
    // mkdtemp overwrites the six X's in place, so it needs this writable string rather than a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "tetherfight-read-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  // A copy would remove the same folder a second time, possibly while the other object still uses
  // it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

}  // namespace

namespace store_detail {

std::string Quoted(const fs::path& path) { return fmt::format("\"{}\"", path.string()); }

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  // Appends to the file name itself: "p.db" with "-wal" gives "p.db-wal", where operator/ would
  // name a child of "p.db".
  result += std::string(suffix);
  return result;
}

// When nonzero, TryOpen reports this errno for a side file that exists instead of trying to open
// it; 0 leaves the real open in charge.
int g_openFault = 0;

// The connection's text describes its latest failed call, so this has to run before another call
// on the same handle. Without a handle the text comes from the code alone: 5 gives "database is
// locked (SQLite code 5)".
std::string SqliteMessage(sqlite3* db, int rc) {
  const char* text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return fmt::format("{} (SQLite code {})", text != nullptr ? text : sqlite3_errstr(rc), rc);
}

int Prepare(sqlite3* db, const char* sql, LocalStatement& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  // Runs on failure too: raw is then null, so `out` never keeps an older statement.
  out.reset(raw);
  return rc;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string DescribeKey(std::string_view key) {
  constexpr std::size_t kShown = 40;
  // Counted in bytes: a key of 40 is shown whole, one of 41 as its first 40 followed by "...".
  return key.size() <= kShown ? std::string(key) : fmt::format("{}...", key.substr(0, kShown));
}

}  // namespace store_detail

// The v2 close accepts null, and it puts off the real close while statements of the connection are
// still alive.
void ProfileStore::SqliteCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void ProfileStore::StatementFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

void ProfileStore::FailOpensForTesting(int error) { g_openFault = error; }

std::string ProfileStore::NotAProfileFile(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  // fs::status follows links, so a link is judged by its target and a dangling one counts as
  // missing.
  if (!fs::exists(status) || fs::is_regular_file(status)) return {};
  const char* kind = fs::is_directory(status)                                     ? "a folder"
                     : fs::is_fifo(status)                                        ? "a named pipe"
                     : fs::is_socket(status)                                      ? "a socket"
                     : fs::is_block_file(status) || fs::is_character_file(status) ? "a device"
                                                                                  : "not a regular file";
  return fmt::format("{} is {}, not a profile file", Quoted(path), kind);
}

// Stops at the first row it cannot accept, which can leave the cache partly filled; TryOpen clears
// it in that case.
Attempt ProfileStoreAccess::LoadEntries(sqlite3* db, Cache& cache) {
  LocalStatement stmt;
  int rc = Prepare(db, "SELECT key, kind, int_value, text_value FROM profile", stmt);
  if (rc != SQLITE_OK) return Fail(db, rc, "reading its keys failed");
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = stmt.get();
    // The type is asked before the text is fetched, because sqlite3_column_text converts other
    // types and would hide the mismatch.
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return Damaged("it holds a key that is not text");
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    // The length comes from SQLite rather than from a terminator, so a key with a zero byte inside
    // survives.
    std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    // A NULL kind arrives as a null pointer, from which no string_view may be built; it then
    // matches neither kind and is reported as damage.
    const std::string_view kind = kindText != nullptr ? kindText : "";
    ProfileStore::Value value;
    // Both the kind and the column's stored type have to agree: an "int" row with text in
    // int_value ends in the last branch.
    if (kind == "int" && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
      const auto number = sqlite3_column_int64(row, 2);
      // SQLite integers have 64 bits. A stored 2147483648 is reported as damage here instead of
      // turning into another number in the cast below.
      if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return Damaged(fmt::format("key \"{}\" holds {}, beyond a 32-bit integer", DescribeKey(key), number));
      value.isInt = true;
      value.intValue = static_cast<int>(number);
    } else if (kind == "string" && sqlite3_column_type(row, 3) == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 3));
      value.isInt = false;
      value.stringValue.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 3)));
    } else {
      return Damaged(fmt::format("key \"{}\" holds a value of no known kind", DescribeKey(key)));
    }
    cache.insert_or_assign(std::move(key), std::move(value));
  }
  // The loop ends on any code other than a row; only SQLITE_DONE means that the whole table was
  // read.
  if (rc != SQLITE_DONE) return Fail(db, rc, "reading its keys failed");
  return {};
}

// The table and the version number are committed together, so a process killed in between leaves
// neither.
Attempt ProfileStoreAccess::CreateSchema(sqlite3* db) {
  // Constant SQL; user_version cannot take a bound parameter.
  const std::string sql =
      fmt::format("BEGIN IMMEDIATE; {}; PRAGMA user_version = {}; COMMIT;", kCreateTable, kSchemaVersion);
  const int rc = Exec(db, sql.c_str());
  if (rc != SQLITE_OK) {
    // The message is taken before the rollback, which would replace the connection's error text.
    Attempt failed = Fail(db, rc, "creating the profile failed");
    // sqlite3_exec stops at the statement that failed, which can leave the transaction open. If
    // BEGIN itself failed there is nothing to undo, and the result is ignored.
    Exec(db, "ROLLBACK");
    return failed;
  }
  return {};
}

// An empty path means a database in memory. Both outputs are reset first, since Open calls this a
// second time with the same objects after moving a damaged file aside.
Attempt ProfileStoreAccess::TryOpen(const fs::path& path, Db& db, Cache& cache) {
  db.reset();
  cache.clear();
  std::error_code ec;
  const bool inMemory = path.empty();
  const auto status = inMemory ? fs::file_status{} : fs::status(path, ec);
  // Noted before SQLite opens the path, because SQLITE_OPEN_CREATE may make the file and the
  // answer would then be lost.
  const bool existed = !inMemory && fs::exists(status);
  // Unavailable rather than damaged, so that Open leaves the thing where it is instead of moving
  // it aside.
  if (existed && !fs::is_regular_file(status)) return {Status::kUnavailable, "it is not a regular file"};
  if (!inMemory) {
    // SQLite needs its log files beside the profile; one it cannot use is this run's trouble,
    // not damage of the profile.
    for (auto sidecar : kSidecars) {
      const fs::path file = WithSuffix(path, sidecar);
      const auto sideStatus = fs::status(file, ec);
      if (!fs::exists(sideStatus)) continue;
      if (!fs::is_regular_file(sideStatus))
        return {Status::kUnavailable, fmt::format("its file {} is not a regular file", Quoted(file))};
      // Only a probe, closed again at once. It belongs before sqlite3_open_v2: closing a
      // descriptor drops the fcntl locks this process holds on that file, and SQLite relies on
      // such locks.
      const int fd = g_openFault != 0 ? -1 : ::open(file.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) {
        // With an injected fault no open took place, so errno would say nothing about it.
        const int error = g_openFault != 0 ? g_openFault : errno;
        return {Status::kUnavailable,
                fmt::format("its file {} cannot be opened: {}", Quoted(file), std::generic_category().message(error))};
      }
      ::close(fd);
    }
  }

  if (existed) {
    // Judged before SQLite sees it: opening a file that is no database can delete or replay
    // the log files next to it, which belong with the damaged file.
    Attempt header = CheckHeader(path);
    if (header.status != Status::kOk) return header;
  }

  sqlite3* raw = nullptr;
  // NOMUTEX leaves out the connection's own mutex, which fits a store used from one thread only.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(inMemory ? ":memory:" : path.c_str(), &raw, flags, nullptr);
  // Taken over before rc is looked at, since SQLite usually hands out a handle even when opening
  // fails, and that handle has to be closed.
  db.reset(raw);
  if (rc != SQLITE_OK) {
    // Built before the reset below, because the error text belongs to the handle.
    Attempt failed = Fail(raw, rc, "opening it failed");
    if (!existed) failed.status = Status::kUnavailable;  // nothing there to move aside
    db.reset();
    return failed;
  }
  // From here on codes carry their detail, e.g. 266 for a failed read instead of the plain 10; the
  // low byte is still the primary code.
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
  // SQLite may quietly fall back to read-only when it lacks write permission and still return OK,
  // so the mode has to be asked for.
  if (sqlite3_db_readonly(raw, "main") == 1) {
    db.reset();
    return {Status::kUnavailable, "the file cannot be written"};
  }

  bool empty = false;
  // `empty` steers the rest: an empty database gets its table from CreateSchema, any other is read
  // by LoadEntries.
  Attempt checked = CheckDatabase(raw, empty);
  if (checked.status != Status::kOk) {
    db.reset();
    return checked;
  }
  // WAL with synchronous=NORMAL: a commit is an append without a sync, yet a killed process
  // never leaves a half-applied transaction behind. Where the host keeps no such log (the page),
  // the rollback journal gives the same.
  const char* journal = HostKeepsWriteAheadLogs() ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE";
  if (!inMemory && (rc = Exec(raw, journal)) != SQLITE_OK) {
    Attempt failed = Fail(raw, rc, "setting it up failed");
    db.reset();
    return failed;
  }
  if ((rc = Exec(raw, "PRAGMA synchronous = NORMAL")) != SQLITE_OK) {
    Attempt failed = Fail(raw, rc, "setting it up failed");
    db.reset();
    return failed;
  }
  Attempt loaded = empty ? CreateSchema(raw) : LoadEntries(raw, cache);
  // Follows the content, not the path: an existing file that was found empty counts as created
  // too, and Open then gives it an id.
  loaded.created = empty;
  if (loaded.status != Status::kOk) {
    db.reset();
    cache.clear();
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return loaded;
}

ProfileStore::OpenResult ProfileStore::Open(const fs::path& path, Use use) {
  // TryOpen would take an empty path as a request for memory, so it is answered here with a notice
  // of its own.
  if (path.empty()) return MemoryOnly("No profile path was given; progress made in this run will not be saved.");
  const bool alone = use == Use::kEdit;
  bool held = false;
  // Taken before anything is read, moved or written.
  FileLock lock(TakeFileLock(path, alone, held));
  // Only an editing command is turned away; a game that finds the file held goes on and logs it.
  if (held && alone) {
    OpenResult refused = MemoryOnly(HeldByGameMessage(path));
    refused.heldByGame = true;
    return refused;
  }
  if (held) LogLine(fmt::format("profile: {} stays held by another process; opening it all the same", Quoted(path)));
  std::error_code ec;
  if (path.has_parent_path()) {
    // The return value is false for a folder that already exists, so `ec` is what tells success
    // from failure.
    fs::create_directories(path.parent_path(), ec);
    if (ec)
      return MemoryOnly(NotSavedNotice(path, fmt::format("cannot be created: its folder {} could not be made ({})",
                                                         Quoted(path.parent_path()), ec.message())));
  }

  Db db;
  Cache cache;
  // An empty file beside backups means lost progress. It skips TryOpen and goes down the damage
  // path, so it is moved aside and the player is told.
  Attempt attempt = EmptyBesideBackups(path) ? EmptyDamage() : ProfileStoreAccess::TryOpen(path, db, cache);
  std::string notice;
  bool afterDamage = false;
  if (attempt.status == Status::kDamaged) {
    db.reset();
    const MovedAside moved = MoveAside(path, "damaged");
    // Without a successful move the store stays in memory, since starting a new profile at this
    // path would write over the damaged one.
    if (moved.path.empty())
      return MemoryOnly(NotSavedNotice(
          path, fmt::format("is damaged ({}) and could not be moved aside ({})", attempt.reason, moved.error)));
    notice = fmt::format("The profile {} was damaged ({}); it was moved to {} and a new profile was started.",
                         Quoted(path), attempt.reason, Quoted(moved.path));
    // The search goes by the name of `path`, so it still finds the backups after the profile
    // itself has moved.
    const auto backups = FindBackups(path);
    if (std::any_of(backups.begin(), backups.end(), [](const BackupFile& b) { return b.usable; }))
      notice += " 'tetherfight profile restore-backup' brings back its last good backup.";
    // Saved because the second TryOpen overwrites `attempt`, and the message below needs both
    // reasons.
    const std::string damagedReason = attempt.reason;
    attempt = ProfileStoreAccess::TryOpen(path, db, cache);
    if (attempt.status != Status::kOk)
      return MemoryOnly(
          NotSavedNotice(path, fmt::format("was damaged ({}) and moved to {}, but a new one could not be made ({})",
                                           damagedReason, Quoted(moved.path), attempt.reason)));
    // Ends up as a flag in the new profile's id, by which RestoreBackup knows to look for a backup
    // of the profile that was lost.
    afterDamage = true;
  } else if (attempt.status == Status::kUnavailable) {
    return MemoryOnly(NotSavedNotice(path, fmt::format("could not be opened ({})", attempt.reason)));
  }

  if (attempt.created) {
    // NewLineage returns a number with the flag bits clear, so the flag is set only by this OR. A
    // failed write is logged and no more, as the profile works without an id.
    const int rc = WriteId(db.get(), NewLineage() | (afterDamage ? kAfterDamage : 0));
    if (rc != SQLITE_OK)
      LogLine(fmt::format("profile: marking the new profile {} failed: {}", Quoted(path), SqliteMessage(db.get(), rc)));
  } else if (!cache.empty()) {
    // Only a profile that opened healthy and holds progress is worth a backup.
    std::string error;
    // Runs before the store exists, so the backup holds the state found at opening, not this run's
    // changes. It copies through the open connection and so includes what is still in the log.
    if (!WriteBackup(db.get(), path, error))
      LogLine(fmt::format("profile: the backup of {} was not refreshed: {}", Quoted(path), error));
  }
  // A new file, or one started in place of a damaged one, is not the one locked above.
  if (!SameFile(lock.fd(), path)) lock = FileLock(TakeFileLock(path, alone, held));
  auto store = ProfileStoreAccess::Make(std::move(db), path, std::move(cache));
  // The lock moves into the store and lasts as long as it does; left in the local variable it
  // would be released on return.
  store->lock_ = std::move(lock);
  return {std::move(store), std::move(notice)};
}

// TryOpen may create, convert or write files, so it is given a copy in a private folder. `id`
// stays 0 unless the copy opens.
Attempt ProfileStoreAccess::ReadCopy(const fs::path& path, Cache& cache, std::uint32_t& id) {
  cache.clear();
  id = 0;
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (!fs::exists(status)) return {Status::kUnavailable, "there is no such file"};
  if (!fs::is_regular_file(status)) return {Status::kUnavailable, "it is not a regular file"};
  if (EmptyBesideBackups(path)) return EmptyDamage();
  Attempt header = CheckHeader(path);
  if (header.status != Status::kOk) return header;
  // Declared before `db`, so on every return the database is closed before its folder is removed.
  TempFolder temp;
  if (temp.path.empty()) return {Status::kUnavailable, "no temporary folder could be made to read it in"};
  const fs::path copy = temp.path / "profile.db";
  if (!fs::copy_file(path, copy, ec)) return {Status::kUnavailable, fmt::format("it cannot be read: {}", ec.message())};
  // Commits not yet moved into the main file exist only in the log, so a copy without it would
  // show an older state.
  for (auto sidecar : kSidecars) {
    const fs::path file = WithSuffix(path, sidecar);
    const auto sideStatus = fs::status(file, ec);
    if (!fs::exists(sideStatus)) continue;
    if (!fs::is_regular_file(sideStatus))
      return {Status::kUnavailable, fmt::format("its file {} is not a regular file", Quoted(file))};
    // The -shm index is rebuilt from the log; only the log holds data.
    if (sidecar == std::string_view("-wal") && !fs::copy_file(file, WithSuffix(copy, sidecar), ec))
      return {Status::kUnavailable, fmt::format("its file {} cannot be read: {}", Quoted(file), ec.message())};
  }
  Db db;
  Attempt attempt = TryOpen(copy, db, cache);
  if (attempt.status == Status::kOk) id = ReadId(db.get());
  return attempt;
}

ProfileStore::ReadResult ProfileStore::ReadOnly(const fs::path& path) {
  ReadResult result;
  std::uint32_t id = 0;
  Cache cache;
  const Attempt attempt = ProfileStoreAccess::ReadCopy(path, cache, id);
  if (attempt.status != Status::kOk) {
    // Tells a malformed file from one that could not be read, such as a missing one.
    result.damaged = attempt.status == Status::kDamaged;
    result.error = result.damaged ? fmt::format("the profile {} is damaged ({})", Quoted(path), attempt.reason)
                                  : fmt::format("the profile {} cannot be read ({})", Quoted(path), attempt.reason);
    return result;
  }
  // Without a database or a path nothing set here can reach a disk: Commit skips Remake, and
  // WritePending reports that the database is not available.
  result.store = ProfileStoreAccess::Make(Db{}, {}, std::move(cache));
  return result;
}

std::unique_ptr<ProfileStore> ProfileStore::InMemory() {
  Db db;
  Cache cache;
  // An in-memory database fails only when out of memory; the store then still works from its
  // cache and reports the failure at each commit.
  ProfileStoreAccess::TryOpen({}, db, cache);
  return ProfileStoreAccess::Make(std::move(db), {}, std::move(cache));
}

ProfileStore::ProfileStore(Db db, fs::path path, Cache cache)
    : db_(std::move(db)), path_(std::move(path)), cache_(std::move(cache)) {
  PrepareStatements();
}

void ProfileStore::PrepareStatements() {
  // The statements stay null then; WritePending checks for that and reports it at the commit.
  if (!db_) return;
  const auto prepare = [this](const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    // The result is not looked at here: a failed prepare leaves a null statement, which
    // WritePending refuses. PERSISTENT tells SQLite that the statement will be kept and reused.
    sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
  };
  // IMMEDIATE takes the write lock at the start, so a busy database shows up before any key is
  // written.
  prepare("BEGIN IMMEDIATE", beginStmt_);
  prepare("COMMIT", commitStmt_);
  prepare("ROLLBACK", rollbackStmt_);
  // Both inserts name all four columns and set the unused one to NULL, so the row of a key that
  // changed kind carries nothing of its old value.
  prepare("INSERT OR REPLACE INTO profile (key, kind, int_value, text_value) VALUES (?1, 'int', ?2, NULL)",
          putIntStmt_);
  prepare("INSERT OR REPLACE INTO profile (key, kind, int_value, text_value) VALUES (?1, 'string', NULL, ?2)",
          putStringStmt_);
}

// Members go in reverse order after this commit: the statements, then the database, then the lock.
ProfileStore::~ProfileStore() { Commit(); }

int ProfileStore::GetInt(std::string_view key) const {
  const auto it = cache_.find(key);
  return it != cache_.end() && it->second.isInt ? it->second.intValue : 0;
}

const std::string& ProfileStore::GetString(std::string_view key) const {
  // Static, because the caller receives a reference that has to outlive this call.
  static const std::string kEmpty;
  const auto it = cache_.find(key);
  return it != cache_.end() && !it->second.isInt ? it->second.stringValue : kEmpty;
}

const ProfileStore::Value* ProfileStore::Find(std::string_view key) const {
  const auto it = cache_.find(key);
  return it != cache_.end() ? &it->second : nullptr;
}

void ProfileStore::SetInt(std::string_view key, int value) {
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    // Rewriting the same value (the menu does so every frame) needs no transaction.
    if (it->second.isInt && it->second.intValue == value) return;
  } else {
    // A new key skips the comparison above and is queued even when set to 0, so that the key
    // itself is saved and Find can see it.
    it = cache_.emplace(std::string(key), Value{}).first;
  }
  it->second.isInt = true;
  it->second.intValue = value;
  it->second.stringValue.clear();
  Queue(*it);
}

void ProfileStore::SetString(std::string_view key, std::string_view value) {
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    // The kind is compared as well: an integer entry holds an empty string, so setting "" over the
    // integer 7 would otherwise look like no change.
    if (!it->second.isInt && it->second.stringValue == value) return;
  } else {
    it = cache_.emplace(std::string(key), Value{}).first;
  }
  it->second.isInt = false;
  it->second.intValue = 0;
  it->second.stringValue.assign(value);
  Queue(*it);
}

// The flag keeps a node in the queue once. Setting a key to 10, 20 and 30 between commits queues
// it on the first change and writes one row with 30.
void ProfileStore::Queue(Cache::value_type& slot) {
  if (slot.second.pending) return;
  slot.second.pending = true;
  pending_.push_back(&slot);
}

void ProfileStore::Commit() {
  if (pending_.empty()) return;
  std::string error;
  // A removed profile (or folder) is noticed before writing into a file nobody can open again.
  struct stat info {};
  // A null database with a path counts as gone too, so the file is made again. Of stat's errors
  // only a missing file or folder counts; a permission error does not.
  const bool gone =
      !path_.empty() && (!db_ || (::stat(path_.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)));
  // Remake has to come first, as it queues every key for WritePending to write into the new file.
  // If it fails, WritePending is not run.
  if ((gone && !Remake(error)) || !WritePending(error)) {
    // lastError_ is empty only when no failure is outstanding, so a streak of failures logs its
    // first one and later ones just update the text.
    if (lastError_.empty())
      LogLine(fmt::format("profile: saving {} failed, will retry at the next commit: {}",
                          path_.empty() ? std::string("(in memory)") : Quoted(path_), error));
    lastError_ = std::move(error);
    return;
  }
  // Flags and queue are cleared together and only after success; a failed commit leaves both, so
  // the next one tries the same keys again.
  for (auto* slot : pending_) slot->second.pending = false;
  pending_.clear();
  lastError_.clear();
  if (!path_.empty()) HostFilesWritten();
}

// Writes the whole queue or nothing, and leaves the queue itself to Commit.
bool ProfileStore::WritePending(std::string& error) {
  sqlite3* db = db_.get();
  if (db == nullptr || !beginStmt_ || !commitStmt_ || !rollbackStmt_ || !putIntStmt_ || !putStringStmt_) {
    error = "the profile database is not available";
    return false;
  }
  const auto step = [](sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    // The reset makes the statement ready for its next run and ends its hold on the database; the
    // code returned is that of the step.
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
  };
  int rc = step(beginStmt_.get());
  if (rc != SQLITE_OK) {
    error = fmt::format("starting the transaction failed: {}", SqliteMessage(db, rc));
    return false;
  }
  for (const auto* slot : pending_) {
    const std::string& key = slot->first;
    const Value& value = slot->second;
    sqlite3_stmt* stmt = value.isInt ? putIntStmt_.get() : putStringStmt_.get();
    // Bound, never spliced: keys and values may hold any bytes.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value.isInt)
      sqlite3_bind_int(stmt, 2, value.intValue);
    else
      sqlite3_bind_text(stmt, 2, value.stringValue.data(), static_cast<int>(value.stringValue.size()), SQLITE_STATIC);
    rc = step(stmt);
    // SQLITE_STATIC makes SQLite keep bare pointers into the cache, whose strings may change with
    // the next write, so they are dropped right after use.
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_OK) {
      // Composed before the rollback, which would replace SQLite's error text.
      error = fmt::format("writing key \"{}\" failed: {}", DescribeKey(key), SqliteMessage(db, rc));
      break;
    }
  }
  if (rc == SQLITE_OK && (rc = step(commitStmt_.get())) != SQLITE_OK)
    error = fmt::format("committing failed: {}", SqliteMessage(db, rc));
  // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail. After some
  // errors, such as a full disk, SQLite may already have rolled back; autocommit is on again and
  // there is nothing left to undo.
  if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) step(rollbackStmt_.get());
  return rc == SQLITE_OK;
}

std::vector<ProfileStore::Entry> ProfileStore::Entries() const {
  std::vector<Entry> entries;
  entries.reserve(cache_.size());
  for (const auto& [key, value] : cache_)
    entries.push_back(
        {key, value.isInt, value.isInt ? value.intValue : 0, value.isInt ? std::string() : value.stringValue});
  // The map has no order of its own, so sorting is what makes the result the same from run to run.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

}  // namespace tf

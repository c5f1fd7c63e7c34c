#include "platform/store/ProfileStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>  // renameat2
#include <ctime>
#include <limits>
#include <optional>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/base/Log.h"

namespace tf {

namespace fs = std::filesystem;

namespace {

constexpr int kSchemaVersion = 1;

// Compared verbatim with what the file holds, so any table we did not create reads as an unknown
// layout. Changing it means raising kSchemaVersion and migrating.
constexpr const char* kCreateTable =
    "CREATE TABLE profile ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind IN ('int', 'string')), "
    "int_value INTEGER, "
    "text_value TEXT, "
    "CHECK ((kind = 'int' AND typeof(int_value) = 'integer' "
    "AND int_value BETWEEN -2147483648 AND 2147483647 AND text_value IS NULL) "
    "OR (kind = 'string' AND typeof(text_value) = 'text' AND int_value IS NULL))"
    ") WITHOUT ROWID";

// Long enough to ride out a short write by another process (the profile command line) without
// stalling a frame noticeably.
constexpr int kBusyTimeoutMs = 250;
constexpr int kOpenBusyTimeoutMs = 2000;

std::string Quoted(const fs::path& path) { return fmt::format("\"{}\"", path.string()); }

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += std::string(suffix);
  return result;
}

// Set by tests: every profile file open fails with this errno, as a permission error would.
int g_openFault = 0;

std::string SqliteMessage(sqlite3* db, int rc) {
  const char* text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return fmt::format("{} (SQLite code {})", text != nullptr ? text : sqlite3_errstr(rc), rc);
}

// Whether a failure comes from the file's content (move it aside) rather than from the
// circumstances of this run (locked, out of memory, disk full), where the file must stay put.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
         primary == SQLITE_SCHEMA || rc == SQLITE_IOERR_SHORT_READ;
}

struct Finalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using LocalStatement = std::unique_ptr<sqlite3_stmt, Finalizer>;

int Prepare(sqlite3* db, const char* sql, LocalStatement& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  out.reset(raw);
  return rc;
}

// Runs constant SQL only: nothing from keys, values or files is ever spliced into a statement.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string LocalStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames without ever replacing an existing file, even if one appears between our check and
// the rename.
bool RenameNoReplace(const fs::path& from, const fs::path& to, std::error_code& ec) {
  ec.clear();
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) {
    ec = std::error_code(errno, std::generic_category());
    return false;
  }
  // File systems without atomic no-replace renames: check first.
  if (fs::exists(to, ec) || ec) {
    if (!ec) ec = std::make_error_code(std::errc::file_exists);
    return false;
  }
  fs::rename(from, to, ec);
  return !ec;
}

constexpr std::string_view kSidecars[] = {"-wal", "-shm"};

// Set by tests: called before each change restore-backup makes to the files.
std::function<void()> g_beforeRestoreStep;

void BeforeRestoreStep() {
  if (g_beforeRestoreStep) g_beforeRestoreStep();
}

// Opens the profile file and flock()s it, shared or alone; -1 when there is no file (or it cannot
// be opened, which the open that follows reports). `held` is set when another process (or open)
// holds it against us. A shared lock waits out a profile command's short write. The descriptor
// is returned even when the lock was not had: the caller closes it only after SQLite lets go of
// the file.
int TakeFileLock(const fs::path& path, bool alone, bool& held) {
  held = false;
  const int fd = g_openFault != 0 ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(alone ? 0 : kOpenBusyTimeoutMs);
  while (::flock(fd, (alone ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    held = errno == EWOULDBLOCK;
    if (!held || std::chrono::steady_clock::now() >= waitUntil) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return fd;
}

// Whether the open descriptor `fd` is the file at `path` now.
bool SameFile(int fd, const fs::path& path) {
  struct stat opened {};
  struct stat named {};
  return fd >= 0 && ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

std::string HeldByGameMessage(const fs::path& path) {
  return fmt::format(
      "The profile {} is open in a running game (or another profile command); close the game and try again. "
      "Nothing was changed.",
      Quoted(path));
}

struct MovedAside {
  fs::path path;  // where the profile went; empty on failure
  std::string error;
};

// Moves the profile and its -wal/-shm files to "<name>.<kind>-<stamp>[-n]", picking a name none
// of whose files exists.
MovedAside MoveAside(const fs::path& path, std::string_view kind) {
  MovedAside result;
  const std::string stamp = LocalStamp();
  for (int n = 1; n < 10000; ++n) {
    const fs::path target =
        WithSuffix(path, n == 1 ? fmt::format(".{}-{}", kind, stamp) : fmt::format(".{}-{}-{}", kind, stamp, n));
    std::error_code ec;
    bool taken = false;
    for (auto sidecar : kSidecars) taken = taken || fs::exists(WithSuffix(target, sidecar), ec);
    if (taken) continue;
    if (!RenameNoReplace(path, target, ec)) {
      if (ec == std::errc::file_exists) continue;
      result.error = fmt::format("renaming it to {} failed: {}", Quoted(target), ec.message());
      return result;
    }
    for (auto sidecar : kSidecars) {
      const fs::path from = WithSuffix(path, sidecar);
      if (!fs::exists(from, ec)) continue;
      if (!RenameNoReplace(from, WithSuffix(target, sidecar), ec)) {
        // A stale log left next to a fresh profile would be replayed into it.
        result.error = fmt::format("it was moved to {} but its file {} could not follow: {}", Quoted(target),
                                   Quoted(from), ec.message());
        return result;
      }
    }
    result.path = target;
    return result;
  }
  result.error = "no free name to move it to";
  return result;
}

// Writes a healthy profile's log into its file; SQLite removes the log files as the last
// connection closes. Left as it is when that fails.
void FoldLog(const fs::path& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
  if (rc != SQLITE_OK) return;
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  Exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)");
}

struct KeptAside {
  fs::path path;  // the second name; empty on failure
  std::string error;
};

// Gives the profile a second name "<name>.<kind>-<stamp>[-n]" (a hard link, or a copy where
// the file system has none) without touching the first; its remaining log files move there.
KeptAside KeepAside(const fs::path& path, std::string_view kind) {
  KeptAside result;
  const std::string stamp = LocalStamp();
  for (int n = 1; n < 10000; ++n) {
    const fs::path target =
        WithSuffix(path, n == 1 ? fmt::format(".{}-{}", kind, stamp) : fmt::format(".{}-{}-{}", kind, stamp, n));
    std::error_code ec;
    bool taken = fs::exists(target, ec);
    for (auto sidecar : kSidecars) taken = taken || fs::exists(WithSuffix(target, sidecar), ec);
    if (taken) continue;
    fs::create_hard_link(path, target, ec);
    if (ec == std::errc::file_exists) continue;
    if (ec && !fs::copy_file(path, target, ec)) {
      if (ec == std::errc::file_exists) continue;
      result.error = fmt::format("copying it to {} failed: {}", Quoted(target), ec.message());
      return result;
    }
    for (auto sidecar : kSidecars) {
      const fs::path from = WithSuffix(path, sidecar);
      if (!fs::exists(from, ec)) continue;
      BeforeRestoreStep();
      if (!RenameNoReplace(from, WithSuffix(target, sidecar), ec)) {
        result.error = fmt::format("it is also at {} but its file {} could not follow: {}", Quoted(target),
                                   Quoted(from), ec.message());
        return result;
      }
    }
    result.path = target;
    return result;
  }
  result.error = "no free name to keep it under";
  return result;
}

enum class Status { kOk, kDamaged, kUnavailable };

struct Attempt {
  Status status = Status::kOk;
  std::string reason;    // why the file is damaged or unavailable
  bool created = false;  // the file held no profile yet
};

Attempt Fail(sqlite3* db, int rc, std::string_view what) {
  return {IsDamage(rc) ? Status::kDamaged : Status::kUnavailable, fmt::format("{}: {}", what, SqliteMessage(db, rc))};
}

Attempt Damaged(std::string reason) { return {Status::kDamaged, std::move(reason)}; }

// Checks that the open database holds a healthy profile of our schema, or none at all
// (`empty` is then set).
Attempt CheckDatabase(sqlite3* db, bool& empty) {
  empty = false;
  LocalStatement stmt;
  int rc = Prepare(db, "PRAGMA quick_check", stmt);
  if (rc != SQLITE_OK) return Fail(db, rc, "reading it failed");
  rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_ROW) return Fail(db, rc, "reading it failed");
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
  if (verdict == nullptr || std::string_view(verdict) != "ok")
    return Damaged(fmt::format("it failed its integrity check: {}", verdict != nullptr ? verdict : "no verdict"));
  stmt.reset();

  rc = Prepare(db, "PRAGMA user_version", stmt);
  if (rc != SQLITE_OK || (rc = sqlite3_step(stmt.get())) != SQLITE_ROW) return Fail(db, rc, "reading it failed");
  const auto version = sqlite3_column_int64(stmt.get(), 0);
  stmt.reset();

  rc = Prepare(db, "SELECT type, name, sql FROM sqlite_schema", stmt);
  if (rc != SQLITE_OK) return Fail(db, rc, "reading its layout failed");
  int objects = 0;
  bool ours = false;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    ++objects;
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
    const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 2));
    ours = ours || (type != nullptr && name != nullptr && sql != nullptr && std::string_view(type) == "table" &&
                    std::string_view(name) == "profile" && std::string_view(sql) == kCreateTable);
  }
  if (rc != SQLITE_DONE) return Fail(db, rc, "reading its layout failed");

  if (version == 0 && objects == 0) {
    empty = true;
    return {};
  }
  if (version != 0 && version != kSchemaVersion)
    return Damaged(
        fmt::format("it has an unknown layout version {} (this game reads version {})", version, kSchemaVersion));
  if (version != kSchemaVersion || objects != 1 || !ours) return Damaged("it does not hold the tables of a profile");
  return {};
}

// An empty file is a new database; anything else must start with a whole SQLite header.
Attempt CheckHeader(const fs::path& path) {
  constexpr std::string_view kMagic{"SQLite format 3\0", 16};
  constexpr std::size_t kHeaderSize = 100;
  std::FILE* file = g_openFault != 0 ? nullptr : std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    // Not being allowed to read a file says nothing about what it holds.
    const int error = g_openFault != 0 ? g_openFault : errno;
    return {Status::kUnavailable, fmt::format("it cannot be read: {}", std::generic_category().message(error))};
  }
  char header[kHeaderSize];
  const std::size_t got = std::fread(header, 1, kHeaderSize, file);
  std::fclose(file);
  if (got == 0) return {};
  if (std::string_view(header, std::min(got, kMagic.size())) != kMagic.substr(0, std::min(got, kMagic.size())))
    return Damaged("it is not a database");
  if (got < kHeaderSize) return Damaged(fmt::format("it is cut short: {} bytes", got));
  return {};
}

std::string DescribeKey(std::string_view key) {
  constexpr std::size_t kShown = 40;
  return key.size() <= kShown ? std::string(key) : fmt::format("{}...", key.substr(0, kShown));
}

}  // namespace

// Gives the file-level helpers access to the private constructor and cache type.
struct ProfileStoreAccess {
  using Cache = ProfileStore::Cache;
  using Db = ProfileStore::Db;

  static std::unique_ptr<ProfileStore> Make(Db db, fs::path path, Cache cache) {
    return std::unique_ptr<ProfileStore>(new ProfileStore(std::move(db), std::move(path), std::move(cache)));
  }

  static Attempt LoadEntries(sqlite3* db, Cache& cache) {
    LocalStatement stmt;
    int rc = Prepare(db, "SELECT key, kind, int_value, text_value FROM profile", stmt);
    if (rc != SQLITE_OK) return Fail(db, rc, "reading its keys failed");
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      sqlite3_stmt* row = stmt.get();
      if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return Damaged("it holds a key that is not text");
      const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
      std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
      const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
      const std::string_view kind = kindText != nullptr ? kindText : "";
      ProfileStore::Value value;
      if (kind == "int" && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
        const auto number = sqlite3_column_int64(row, 2);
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
    if (rc != SQLITE_DONE) return Fail(db, rc, "reading its keys failed");
    return {};
  }

  static Attempt CreateSchema(sqlite3* db) {
    // Constant SQL; user_version cannot take a bound parameter.
    const std::string sql =
        fmt::format("BEGIN IMMEDIATE; {}; PRAGMA user_version = {}; COMMIT;", kCreateTable, kSchemaVersion);
    const int rc = Exec(db, sql.c_str());
    if (rc != SQLITE_OK) {
      Attempt failed = Fail(db, rc, "creating the profile failed");
      Exec(db, "ROLLBACK");
      return failed;
    }
    return {};
  }

  // Opens `path` (or an in-memory database for an empty path) as a profile.
  static Attempt TryOpen(const fs::path& path, Db& db, Cache& cache) {
    db.reset();
    cache.clear();
    std::error_code ec;
    const bool inMemory = path.empty();
    const auto status = inMemory ? fs::file_status{} : fs::status(path, ec);
    const bool existed = !inMemory && fs::exists(status);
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
        const int fd = g_openFault != 0 ? -1 : ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
          const int error = g_openFault != 0 ? g_openFault : errno;
          return {Status::kUnavailable, fmt::format("its file {} cannot be opened: {}", Quoted(file),
                                                    std::generic_category().message(error))};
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
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(inMemory ? ":memory:" : path.c_str(), &raw, flags, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) {
      Attempt failed = Fail(raw, rc, "opening it failed");
      if (!existed) failed.status = Status::kUnavailable;  // nothing there to move aside
      db.reset();
      return failed;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
    if (sqlite3_db_readonly(raw, "main") == 1) {
      db.reset();
      return {Status::kUnavailable, "the file cannot be written"};
    }

    bool empty = false;
    Attempt checked = CheckDatabase(raw, empty);
    if (checked.status != Status::kOk) {
      db.reset();
      return checked;
    }
    // WAL with synchronous=NORMAL: a commit is an append without a sync, yet a killed process
    // never leaves a half-applied transaction behind.
    if (!inMemory && (rc = Exec(raw, "PRAGMA journal_mode = WAL")) != SQLITE_OK) {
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
    loaded.created = empty;
    if (loaded.status != Status::kOk) {
      db.reset();
      cache.clear();
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return loaded;
  }

  // Reads the profile at `path` from a private copy of it and its log, so that nothing beside
  // it is created, replayed or changed; `id` gets its application id.
  static Attempt ReadCopy(const fs::path& path, Cache& cache, std::uint32_t& id);
};

namespace {

// How many backups of one profile are kept; backups of a profile that was replaced after
// damage are never thinned out by the backups of its successor.
constexpr std::size_t kKeptBackups = 5;

// The SQLite header's application id holds the profile's lineage: a number given to a profile
// file when it is made, which its backups carry along. Bit 0 marks a profile that was started in
// place of a damaged one and has not been restored since.
constexpr std::uint32_t kAfterDamage = 1;

std::uint32_t NewLineage() {
  std::random_device random;
  std::uint32_t id = 0;
  while ((id & ~kAfterDamage) == 0) id = random() & ~kAfterDamage;
  return id;
}

std::uint32_t LineageOf(std::uint32_t id) { return id & ~kAfterDamage; }

std::uint32_t ReadId(sqlite3* db) {
  LocalStatement stmt;
  if (Prepare(db, "PRAGMA application_id", stmt) != SQLITE_OK || sqlite3_step(stmt.get()) != SQLITE_ROW) return 0;
  return static_cast<std::uint32_t>(sqlite3_column_int64(stmt.get(), 0));
}

int WriteId(sqlite3* db, std::uint32_t id) {
  // A number of our own making, not text from a key or a file.
  const std::string sql = fmt::format("PRAGMA application_id = {}", static_cast<std::int32_t>(id));
  return Exec(db, sql.c_str());
}

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }
std::string BackupPrefix(const fs::path& path) { return path.filename().string() + ".bak-"; }

struct BackupFile {
  fs::path path;
  long sequence = 0;  // higher is newer; 0 for the single backup of earlier versions
  std::time_t written = 0;
  bool usable = false;
  std::string problem;  // why it cannot be restored
  std::uint32_t id = 0;
  std::string summary;
};

// Reads one backup without changing it; backups are single files in rollback mode, so a
// read-only open creates nothing next to them.
void Inspect(BackupFile& backup) {
  struct stat info {};
  if (::stat(backup.path.c_str(), &info) == 0) backup.written = info.st_mtime;
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(backup.path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
  Attempt checked;
  bool empty = false;
  if (rc != SQLITE_OK)
    checked = Fail(raw, rc, "opening it failed");
  else
    checked = CheckDatabase(raw, empty);
  if (checked.status == Status::kOk && empty) checked = Damaged("it is empty");
  if (checked.status != Status::kOk) {
    backup.problem = checked.reason;
    return;
  }
  backup.id = ReadId(raw);
  int gold = 0, gem = 0;
  std::string story;
  LocalStatement stmt;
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
  backup.summary = fmt::format("gold {}, gems {}, story level {}", gold, gem, story.empty() ? "-" : story);
  backup.usable = true;
}

// The backups of the profile at `path`, newest first, each read.
std::vector<BackupFile> FindBackups(const fs::path& path) {
  std::vector<BackupFile> found;
  const std::string name = path.filename().string();
  const std::string prefix = BackupPrefix(path);
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    BackupFile backup;
    if (file == name + ".bak") {
      backup.sequence = 0;
    } else if (file.starts_with(prefix)) {
      // "<name>.bak-<yyyymmdd>-<hhmmss>-<sequence>"
      const std::string_view rest = std::string_view(file).substr(prefix.size());
      const auto dash = rest.rfind('-');
      if (dash == std::string_view::npos || rest.size() != 16 + (rest.size() - dash - 1) || dash != 15) continue;
      const std::string_view number = rest.substr(dash + 1);
      const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), backup.sequence);
      if (error != std::errc() || stop != number.data() + number.size() || backup.sequence <= 0) continue;
    } else {
      continue;
    }
    if (!it->is_regular_file(ec)) continue;
    backup.path = it->path();
    Inspect(backup);
    found.push_back(std::move(backup));
  }
  std::sort(found.begin(), found.end(),
            [](const BackupFile& a, const BackupFile& b) { return a.sequence > b.sequence; });
  return found;
}

std::string TimeText(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Copies the open profile to a new "<name>.bak-<stamp>-<n>" through a temporary file, so that a
// backup is always a whole database even if the process dies while copying, then thins out the
// older backups of the same profile.
bool WriteBackup(sqlite3* source, const fs::path& path, std::string& error) {
  const auto existing = FindBackups(path);
  const long next = existing.empty() ? 1 : existing.front().sequence + 1;
  const fs::path backup = FolderOf(path) / fmt::format("{}{}-{}", BackupPrefix(path), LocalStamp(), next);
  const fs::path temp = WithSuffix(path, ".backup-new");
  std::error_code ec;
  fs::remove(temp, ec);
  fs::remove(WithSuffix(temp, "-journal"), ec);

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> dest(raw, &sqlite3_close_v2);
  if (rc != SQLITE_OK) {
    error = fmt::format("opening {} failed: {}", Quoted(temp), SqliteMessage(raw, rc));
    return false;
  }
  sqlite3_backup* copy = sqlite3_backup_init(raw, "main", source, "main");
  if (copy == nullptr) {
    error = fmt::format("copying to {} failed: {}", Quoted(temp), SqliteMessage(raw, sqlite3_errcode(raw)));
    return false;
  }
  sqlite3_backup_step(copy, -1);
  rc = sqlite3_backup_finish(copy);
  // The copy keeps the source's WAL mark; a backup is a single self-contained file.
  if (rc == SQLITE_OK) rc = Exec(raw, "PRAGMA journal_mode = DELETE");
  if (rc == SQLITE_OK) rc = WriteId(raw, ReadId(source));
  if (rc != SQLITE_OK) {
    error = fmt::format("copying to {} failed: {}", Quoted(temp), SqliteMessage(raw, rc));
    dest.reset();
    fs::remove(temp, ec);
    return false;
  }
  dest.reset();
  if (!RenameNoReplace(temp, backup, ec)) {
    error = fmt::format("renaming {} to {} failed: {}", Quoted(temp), Quoted(backup), ec.message());
    fs::remove(temp, ec);
    return false;
  }
  const std::uint32_t lineage = LineageOf(ReadId(source));
  std::size_t kept = 1;  // the one just written
  for (const auto& old : existing) {
    if (!old.usable || LineageOf(old.id) != lineage) continue;
    if (++kept > kKeptBackups) fs::remove(old.path, ec);
  }
  return true;
}

ProfileStore::OpenResult MemoryOnly(std::string notice) { return {ProfileStore::InMemory(), std::move(notice)}; }

std::string NotSavedNotice(const fs::path& path, std::string_view why) {
  return fmt::format("The profile {} {}; progress made in this run will not be saved.", Quoted(path), why);
}

// An empty file where a profile with backups used to be lost its content: a new profile started
// there would soon become the newest backup.
bool EmptyBesideBackups(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != 0 || ec) return false;
  const fs::path wal = WithSuffix(path, "-wal");
  if (fs::exists(wal, ec) && fs::file_size(wal, ec) > 0) return false;  // SQLite replays it
  for (const auto& backup : FindBackups(path))
    if (fs::file_size(backup.path, ec) > 0) return true;
  return false;
}

Attempt EmptyDamage() { return Damaged("it is empty (0 bytes) although it has backups"); }

// A private temporary folder, removed with everything in it.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tetherfight-read-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

}  // namespace

void ProfileStore::SqliteCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void ProfileStore::StatementFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

void ProfileStore::FailOpensForTesting(int error) { g_openFault = error; }

std::string ProfileStore::NotAProfileFile(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (!fs::exists(status) || fs::is_regular_file(status)) return {};
  const char* kind = fs::is_directory(status)                                     ? "a folder"
                     : fs::is_fifo(status)                                        ? "a named pipe"
                     : fs::is_socket(status)                                      ? "a socket"
                     : fs::is_block_file(status) || fs::is_character_file(status) ? "a device"
                                                                                  : "not a regular file";
  return fmt::format("{} is {}, not a profile file", Quoted(path), kind);
}

ProfileStore::FileLock& ProfileStore::FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ProfileStore::FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

void ProfileStore::BeforeRestoreStepForTesting(std::function<void()> hook) { g_beforeRestoreStep = std::move(hook); }

ProfileStore::OpenResult ProfileStore::Open(const fs::path& path, Use use) {
  if (path.empty()) return MemoryOnly("No profile path was given; progress made in this run will not be saved.");
  const bool alone = use == Use::kEdit;
  bool held = false;
  // Taken before anything is read, moved or written.
  FileLock lock(TakeFileLock(path, alone, held));
  if (held && alone) {
    OpenResult refused = MemoryOnly(HeldByGameMessage(path));
    refused.heldByGame = true;
    return refused;
  }
  if (held) LogLine(fmt::format("profile: {} stays held by another process; opening it all the same", Quoted(path)));
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec)
      return MemoryOnly(NotSavedNotice(path, fmt::format("cannot be created: its folder {} could not be made ({})",
                                                         Quoted(path.parent_path()), ec.message())));
  }

  Db db;
  Cache cache;
  Attempt attempt = EmptyBesideBackups(path) ? EmptyDamage() : ProfileStoreAccess::TryOpen(path, db, cache);
  std::string notice;
  bool afterDamage = false;
  if (attempt.status == Status::kDamaged) {
    db.reset();
    const MovedAside moved = MoveAside(path, "damaged");
    if (moved.path.empty())
      return MemoryOnly(NotSavedNotice(
          path, fmt::format("is damaged ({}) and could not be moved aside ({})", attempt.reason, moved.error)));
    notice = fmt::format("The profile {} was damaged ({}); it was moved to {} and a new profile was started.",
                         Quoted(path), attempt.reason, Quoted(moved.path));
    const auto backups = FindBackups(path);
    if (std::any_of(backups.begin(), backups.end(), [](const BackupFile& b) { return b.usable; }))
      notice += " 'tetherfight profile restore-backup' brings back its last good backup.";
    const std::string damagedReason = attempt.reason;
    attempt = ProfileStoreAccess::TryOpen(path, db, cache);
    if (attempt.status != Status::kOk)
      return MemoryOnly(
          NotSavedNotice(path, fmt::format("was damaged ({}) and moved to {}, but a new one could not be made ({})",
                                           damagedReason, Quoted(moved.path), attempt.reason)));
    afterDamage = true;
  } else if (attempt.status == Status::kUnavailable) {
    return MemoryOnly(NotSavedNotice(path, fmt::format("could not be opened ({})", attempt.reason)));
  }

  if (attempt.created) {
    const int rc = WriteId(db.get(), NewLineage() | (afterDamage ? kAfterDamage : 0));
    if (rc != SQLITE_OK)
      LogLine(fmt::format("profile: marking the new profile {} failed: {}", Quoted(path), SqliteMessage(db.get(), rc)));
  } else if (!cache.empty()) {
    // Only a profile that opened healthy and holds progress is worth a backup.
    std::string error;
    if (!WriteBackup(db.get(), path, error))
      LogLine(fmt::format("profile: the backup of {} was not refreshed: {}", Quoted(path), error));
  }
  // A new file, or one started in place of a damaged one, is not the one locked above.
  if (!SameFile(lock.fd(), path)) lock = FileLock(TakeFileLock(path, alone, held));
  auto store = ProfileStoreAccess::Make(std::move(db), path, std::move(cache));
  store->lock_ = std::move(lock);
  return {std::move(store), std::move(notice)};
}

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
  TempFolder temp;
  if (temp.path.empty()) return {Status::kUnavailable, "no temporary folder could be made to read it in"};
  const fs::path copy = temp.path / "profile.db";
  if (!fs::copy_file(path, copy, ec)) return {Status::kUnavailable, fmt::format("it cannot be read: {}", ec.message())};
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
    result.damaged = attempt.status == Status::kDamaged;
    result.error = result.damaged ? fmt::format("the profile {} is damaged ({})", Quoted(path), attempt.reason)
                                  : fmt::format("the profile {} cannot be read ({})", Quoted(path), attempt.reason);
    return result;
  }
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
  const bool healthy =
      fs::exists(path, ec) && ProfileStoreAccess::ReadCopy(path, currentKeys, currentId).status == Status::kOk;
  BackupFile pick;
  if (!chosen.empty()) {
    pick.path = chosen;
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
    if (healthy) current = currentId;
    const BackupFile* best = nullptr;
    for (const BackupFile* backup : usable) {
      if (!current) break;
      const bool sameLineage = LineageOf(backup->id) == LineageOf(*current);
      if ((*current & kAfterDamage) != 0 ? !sameLineage : sameLineage) {
        best = backup;
        break;
      }
    }
    pick = *(best != nullptr ? best : usable.front());
  }
  if (!pick.usable) {
    message = fmt::format("The backup {} cannot be used ({}); nothing was changed.", Quoted(pick.path), pick.problem);
    return false;
  }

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
    for (auto sidecar : kSidecars) stale = stale || fs::exists(WithSuffix(path, sidecar), ec);
    if (stale) {
      // Only stale log files: park them under a placeholder so they cannot replay into the copy.
      std::FILE* placeholder = std::fopen(path.c_str(), "wx");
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

ProfileStore::ProfileStore(Db db, fs::path path, Cache cache)
    : db_(std::move(db)), path_(std::move(path)), cache_(std::move(cache)) {
  PrepareStatements();
}

void ProfileStore::PrepareStatements() {
  if (!db_) return;
  const auto prepare = [this](const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
  };
  prepare("BEGIN IMMEDIATE", beginStmt_);
  prepare("COMMIT", commitStmt_);
  prepare("ROLLBACK", rollbackStmt_);
  prepare("INSERT OR REPLACE INTO profile (key, kind, int_value, text_value) VALUES (?1, 'int', ?2, NULL)",
          putIntStmt_);
  prepare("INSERT OR REPLACE INTO profile (key, kind, int_value, text_value) VALUES (?1, 'string', NULL, ?2)",
          putStringStmt_);
}

ProfileStore::~ProfileStore() { Commit(); }

int ProfileStore::GetInt(std::string_view key) const {
  const auto it = cache_.find(key);
  return it != cache_.end() && it->second.isInt ? it->second.intValue : 0;
}

const std::string& ProfileStore::GetString(std::string_view key) const {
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
    if (!it->second.isInt && it->second.stringValue == value) return;
  } else {
    it = cache_.emplace(std::string(key), Value{}).first;
  }
  it->second.isInt = false;
  it->second.intValue = 0;
  it->second.stringValue.assign(value);
  Queue(*it);
}

void ProfileStore::Queue(Cache::value_type& slot) {
  if (slot.second.pending) return;
  slot.second.pending = true;
  pending_.push_back(&slot);
}

bool ProfileStore::Remake(std::string& error) {
  if (db_) remadeId_ = ReadId(db_.get());
  for (Statement* stmt : {&beginStmt_, &commitStmt_, &rollbackStmt_, &putIntStmt_, &putStringStmt_}) stmt->reset();
  db_.reset();
  lock_ = FileLock{};
  std::error_code ec;
  if (path_.has_parent_path()) {
    fs::create_directories(path_.parent_path(), ec);
    if (ec) {
      error = fmt::format("the profile {} is gone and its folder {} could not be made again ({})", Quoted(path_),
                          Quoted(path_.parent_path()), ec.message());
      return false;
    }
  }
  // Log files left by the removed file belong to it; replayed into the new one they would
  // damage it.
  if (!fs::exists(path_, ec))
    for (auto sidecar : kSidecars) fs::remove(WithSuffix(path_, sidecar), ec);
  Db db;
  Cache found;
  const Attempt attempt = ProfileStoreAccess::TryOpen(path_, db, found);
  if (attempt.status != Status::kOk) {
    error = fmt::format("the profile {} is gone and could not be made again ({})", Quoted(path_), attempt.reason);
    return false;
  }
  if (attempt.created && remadeId_ != 0) WriteId(db.get(), remadeId_);
  db_ = std::move(db);
  PrepareStatements();
  bool held = false;
  lock_ = FileLock(TakeFileLock(path_, false, held));
  for (auto& slot : cache_) Queue(slot);
  LogLine(fmt::format("profile: {} was removed while the game ran; it was made again from the game's memory",
                      Quoted(path_)));
  return true;
}

void ProfileStore::Commit() {
  if (pending_.empty()) return;
  std::string error;
  // A removed profile (or folder) is noticed before writing into a file nobody can open again.
  struct stat info {};
  const bool gone =
      !path_.empty() && (!db_ || (::stat(path_.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)));
  if ((gone && !Remake(error)) || !WritePending(error)) {
    if (lastError_.empty())
      LogLine(fmt::format("profile: saving {} failed, will retry at the next commit: {}",
                          path_.empty() ? std::string("(in memory)") : Quoted(path_), error));
    lastError_ = std::move(error);
    return;
  }
  for (auto* slot : pending_) slot->second.pending = false;
  pending_.clear();
  lastError_.clear();
}

bool ProfileStore::WritePending(std::string& error) {
  sqlite3* db = db_.get();
  if (db == nullptr || !beginStmt_ || !commitStmt_ || !rollbackStmt_ || !putIntStmt_ || !putStringStmt_) {
    error = "the profile database is not available";
    return false;
  }
  const auto step = [](sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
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
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_OK) {
      error = fmt::format("writing key \"{}\" failed: {}", DescribeKey(key), SqliteMessage(db, rc));
      break;
    }
  }
  if (rc == SQLITE_OK && (rc = step(commitStmt_.get())) != SQLITE_OK)
    error = fmt::format("committing failed: {}", SqliteMessage(db, rc));
  if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) step(rollbackStmt_.get());
  return rc == SQLITE_OK;
}

std::vector<ProfileStore::Entry> ProfileStore::Entries() const {
  std::vector<Entry> entries;
  entries.reserve(cache_.size());
  for (const auto& [key, value] : cache_)
    entries.push_back(
        {key, value.isInt, value.isInt ? value.intValue : 0, value.isInt ? std::string() : value.stringValue});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

}  // namespace tf

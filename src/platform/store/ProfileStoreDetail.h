#pragma once

// What the files of the profile store share; included by them only, never by callers.

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/store/ProfileStore.h"

namespace tf {

namespace store_detail {

inline constexpr int kSchemaVersion = 1;

// Compared verbatim with what the file holds, so any table we did not create reads as an unknown
// layout. Changing it means raising kSchemaVersion and migrating.
inline constexpr const char* kCreateTable =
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
inline constexpr int kBusyTimeoutMs = 250;
inline constexpr int kOpenBusyTimeoutMs = 2000;

inline constexpr std::string_view kSidecars[] = {"-wal", "-shm"};

// Set by tests: every profile file open fails with this errno, as a permission error would.
extern int g_openFault;

std::string Quoted(const std::filesystem::path& path);
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix);
std::string SqliteMessage(sqlite3* db, int rc);

struct Finalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using LocalStatement = std::unique_ptr<sqlite3_stmt, Finalizer>;

int Prepare(sqlite3* db, const char* sql, LocalStatement& out);
// Runs constant SQL only: nothing from keys, values or files is ever spliced into a statement.
int Exec(sqlite3* db, const char* sql);
std::string DescribeKey(std::string_view key);

// Renames without ever replacing an existing file, even if one appears between our check and
// the rename.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

struct MovedAside {
  std::filesystem::path path;  // where the profile went; empty on failure
  std::string error;
};
// Moves the profile and its -wal/-shm files to "<name>.<kind>-<stamp>[-n]", picking a name none
// of whose files exists.
MovedAside MoveAside(const std::filesystem::path& path, std::string_view kind);

// Writes a healthy profile's log into its file; SQLite removes the log files as the last
// connection closes. Left as it is when that fails.
void FoldLog(const std::filesystem::path& path);

struct KeptAside {
  std::filesystem::path path;  // the second name; empty on failure
  std::string error;
};
// Gives the profile a second name "<name>.<kind>-<stamp>[-n]" (a hard link, or a copy where
// the file system has none) without touching the first; its remaining log files move there.
KeptAside KeepAside(const std::filesystem::path& path, std::string_view kind);

// Called before each change restore-backup makes to the files (a hook tests set).
void BeforeRestoreStep();

// Opens the profile file and flock()s it, shared or alone; -1 when there is no file (or it cannot
// be opened, which the open that follows reports). `held` is set when another process (or open)
// holds it against us. A shared lock waits out a profile command's short write. The descriptor
// is returned even when the lock was not had: the caller closes it only after SQLite lets go of
// the file.
int TakeFileLock(const std::filesystem::path& path, bool alone, bool& held);
// Whether the open descriptor `fd` is the file at `path` now.
bool SameFile(int fd, const std::filesystem::path& path);
std::string HeldByGameMessage(const std::filesystem::path& path);

enum class Status { kOk, kDamaged, kUnavailable };

struct Attempt {
  Status status = Status::kOk;
  std::string reason;    // why the file is damaged or unavailable
  bool created = false;  // the file held no profile yet
};

Attempt Fail(sqlite3* db, int rc, std::string_view what);
Attempt Damaged(std::string reason);
// Checks that the open database holds a healthy profile of our schema, or none at all
// (`empty` is then set).
Attempt CheckDatabase(sqlite3* db, bool& empty);
// An empty file is a new database; anything else must start with a whole SQLite header.
Attempt CheckHeader(const std::filesystem::path& path);
// An empty file where a profile with backups used to be lost its content: a new profile started
// there would soon become the newest backup.
bool EmptyBesideBackups(const std::filesystem::path& path);
Attempt EmptyDamage();

// The SQLite header's application id holds the profile's lineage: a number given to a profile
// file when it is made, which its backups carry along. Bit 0 marks a profile that was started in
// place of a damaged one and has not been restored since.
inline constexpr std::uint32_t kAfterDamage = 1;

std::uint32_t NewLineage();
std::uint32_t LineageOf(std::uint32_t id);
std::uint32_t ReadId(sqlite3* db);
int WriteId(sqlite3* db, std::uint32_t id);

struct BackupFile {
  std::filesystem::path path;
  long sequence = 0;  // higher is newer; 0 for the single backup of earlier versions
  std::time_t written = 0;
  bool usable = false;
  std::string problem;  // why it cannot be restored
  std::uint32_t id = 0;
  std::string summary;
};

// The backups of the profile at `path`, newest first, each read.
std::vector<BackupFile> FindBackups(const std::filesystem::path& path);
// Copies the open profile to a new "<name>.bak-<stamp>-<n>" through a temporary file, so that a
// backup is always a whole database even if the process dies while copying, then thins out the
// older backups of the same profile.
bool WriteBackup(sqlite3* source, const std::filesystem::path& path, std::string& error);

}  // namespace store_detail

// Gives the file-level helpers access to the private constructor and cache type.
struct ProfileStoreAccess {
  using Cache = ProfileStore::Cache;
  using Db = ProfileStore::Db;
  using Attempt = store_detail::Attempt;

  static std::unique_ptr<ProfileStore> Make(Db db, std::filesystem::path path, Cache cache) {
    return std::unique_ptr<ProfileStore>(new ProfileStore(std::move(db), std::move(path), std::move(cache)));
  }

  static Attempt LoadEntries(sqlite3* db, Cache& cache);
  static Attempt CreateSchema(sqlite3* db);
  // Opens `path` (or an in-memory database for an empty path) as a profile.
  static Attempt TryOpen(const std::filesystem::path& path, Db& db, Cache& cache);
  // Reads the profile at `path` from a private copy of it and its log, so that nothing beside
  // it is created, replayed or changed; `id` gets its application id.
  static Attempt ReadCopy(const std::filesystem::path& path, Cache& cache, std::uint32_t& id);
};

}  // namespace tf

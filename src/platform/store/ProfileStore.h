#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tf {

// The player's persistent key-value profile: case-sensitive keys holding a 32-bit integer or a
// string. Reads are served from memory; writes land in memory at once and reach the SQLite file
// at the next Commit(), one transaction per commit, so a killed process loses at most the
// writes since its last commit and never leaves a half-written profile.
//
// Single-threaded: every call comes from the game's main thread.
class ProfileStore {
 public:
  struct OpenResult {
    std::unique_ptr<ProfileStore> store;  // never null
    // Empty, or one line for the player: what was moved aside and where, or why progress
    // cannot be saved in this run (the store is then in memory only and Path() is empty).
    std::string notice;
    // Use::kEdit only: a running game holds the profile, and nothing was read or changed (the
    // store is in memory only; `notice` says so).
    bool heldByGame = false;
  };

  // Who opens a profile. The game holds it, shared, for as long as its store lives; a profile
  // command that writes holds it alone, and is refused while a game has it open, since the
  // game's next commit would overwrite what the command wrote.
  enum class Use { kGame, kEdit };

  // Opens (creating it and its parent directories if missing) the profile at `path`.
  // A damaged or unrecognised file (also an empty file where backups exist) is moved aside,
  // never overwritten, and a fresh profile is started. A file that cannot be opened (no
  // permission, unusable -wal/-shm, read-only folder) is left in place and the store runs in
  // memory. A healthy profile holding progress is first copied to a new backup
  // "<name>.bak-<stamp>-<n>"; the last few backups of each profile are kept.
  static OpenResult Open(const std::filesystem::path& path, Use use = Use::kGame);
  // Same behaviour with nothing on disk.
  static std::unique_ptr<ProfileStore> InMemory();

  struct ReadResult {
    std::unique_ptr<ProfileStore> store;  // null on failure; in memory, never written back
    std::string error;                    // why it could not be read
    bool damaged = false;                 // the file was read and is malformed
  };
  // Reads the profile at `path` without creating, changing or moving anything beside it.
  static ReadResult ReadOnly(const std::filesystem::path& path);

  struct BackupInfo {
    std::filesystem::path path;
    std::string time;     // local time it was written, "2026-02-03 09:07:30"
    std::string summary;  // "gold 777, gems 15, story level 3", or why it cannot be used
    bool usable = false;
  };
  // The backups of the profile at `path`, newest first.
  static std::vector<BackupInfo> ListBackups(const std::filesystem::path& path);

  // Moves the current profile at `path` aside ("<name>.replaced-<stamp>") and puts a copy of a
  // backup in its place: `chosen` (a path, or a file name in the profile's folder), or by
  // default the last good state of the profile that was lost to damage when the current one
  // was started after it, else the newest backup of the current profile. Refused while a game
  // has that profile open. The path holds the old or the restored profile at every moment, so
  // a kill halfway loses neither. `message` says what was done, or why nothing was.
  static bool RestoreBackup(const std::filesystem::path& path, const std::filesystem::path& chosen,
                            std::string& message);
  static bool RestoreBackup(const std::filesystem::path& path, std::string& message);

  // Empty when `path` holds no file yet (a new profile) or a regular file (or a link to one);
  // otherwise why it cannot be a profile, e.g. "\"/x/p\" is a folder, not a profile file". Nothing
  // is to be read, created or moved at such a path.
  static std::string NotAProfileFile(const std::filesystem::path& path);

  // Tests: every later open of a profile file fails with `error` (an errno; 0 ends it), as a
  // permission error would. Tests run as root, where file modes do not stop anything.
  static void FailOpensForTesting(int error);
  // Tests: called before each change restore-backup makes to the files (a test ends the
  // process there, as a kill would); empty ends it.
  static void BeforeRestoreStepForTesting(std::function<void()> hook);

  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;
  // Commits what is still pending, so a normal shutdown keeps every write.
  ~ProfileStore();

  // 0 when the key was never written or holds a string.
  int GetInt(std::string_view key) const;
  // "" when the key was never written or holds an integer. The reference stays valid until the
  // next write to the same key.
  const std::string& GetString(std::string_view key) const;
  // A write replaces both value and kind; the next read sees it at once.
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);

  // Writes everything set since the last successful commit in one transaction; does nothing when
  // nothing changed. On failure the changes stay queued for the next commit and LastError() says
  // why (also logged once per failing streak). A profile file (or its folder) removed while the
  // store is open is noticed here: it is made again and the whole profile written from memory.
  void Commit();
  const std::string& LastError() const { return lastError_; }
  bool HasPendingWrites() const { return !pending_.empty(); }

  struct Entry {
    std::string key;
    bool isInt;
    int intValue;
    std::string stringValue;
  };
  // Every key ever written, sorted by key.
  std::vector<Entry> Entries() const;
  // Looks one key up without the kind defaulting of GetInt/GetString; nullptr when never written.
  // The pointer lives as long as the store; later writes to the key show through it.
  struct Value {
    bool isInt = true;
    int intValue = 0;
    std::string stringValue;
    bool pending = false;  // queued for the next commit
  };
  const Value* Find(std::string_view key) const;

  // Empty for a store kept in memory only.
  const std::filesystem::path& Path() const { return path_; }

 private:
  struct SqliteCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using Db = std::unique_ptr<sqlite3, SqliteCloser>;
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

  // Lets the cache be searched with a string_view without building a std::string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  // A flock() on the profile file: shared while a game has the profile open, alone for a
  // command that writes. Independent of SQLite's own (fcntl) locks; closed only after the
  // database, since closing any descriptor of a file drops the process's fcntl locks on it.
  class FileLock {
   public:
    FileLock() = default;
    explicit FileLock(int fd) : fd_(fd) {}
    FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock();
    int fd() const { return fd_; }

   private:
    int fd_ = -1;
  };

  ProfileStore(Db db, std::filesystem::path path, Cache cache);
  void PrepareStatements();
  Value& Slot(std::string_view key);
  void Queue(Cache::value_type& slot);
  bool WritePending(std::string& error);
  // The profile file is gone: makes it (and its folder) again and queues every key.
  bool Remake(std::string& error);

  friend struct ProfileStoreAccess;

  FileLock lock_;  // declared before db_: released after it
  Db db_;
  std::filesystem::path path_;
  Cache cache_;
  // Nodes of cache_ changed since the last commit; unordered_map nodes never move.
  std::vector<Cache::value_type*> pending_;
  Statement beginStmt_, commitStmt_, rollbackStmt_, putIntStmt_, putStringStmt_;
  std::string lastError_;
  std::uint32_t remadeId_ = 0;  // the removed file's application id, for the file made again
};

}  // namespace tf

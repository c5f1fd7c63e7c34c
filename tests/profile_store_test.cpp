/*
 * Exercises the profile store, its save notices, its data paths and the `profile` subcommands with
 * GoogleTest, on real files in a temporary directory made afresh for a test or a case. Most tests
 * follow one path: build a profile through the store or by raw bytes and SQL, end or damage it,
 * then open it again and compare values, notices and the files left beside it. Crashes are real: a
 * forked child leaves by _exit or is killed, so the parent sees just what had reached the disk.
 * The order of opens matters throughout, because opening an existing profile refreshes its backup
 * and closing the store commits what is pending. Case tables carry the variations, and
 * SCOPED_TRACE names the failing row.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProfileCommand.h"
#include "platform/services/DataPaths.h"
#include "platform/store/ProfileStore.h"
#include "profile/SaveNotices.h"
#include "support/RunExe.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed with everything in it afterwards.
class ScratchDir : public support::TempDir {
 public:
  ScratchDir() : TempDir("profile") {}

  // Names in the directory that contain `part`, sorted.
  std::vector<fs::path> FilesContaining(std::string_view part) const {
    // directory_iterator gives no particular order, so the result is sorted before callers index
    // it. A plain substring match also picks up sidecars: a moved main file and its moved "-wal"
    // both contain ".damaged-".
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(path()))
      if (entry.path().filename().string().find(part) != std::string::npos) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
  }
};

std::string ReadBytes(const fs::path& path) {
  // A file that cannot be opened reads as an empty string here, so an absent file and an empty one
  // look alike to callers.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // Truncation makes the file hold exactly `bytes`, whatever was there before. The parent folder
  // must already exist, since ofstream does not create folders.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Opens a profile that must be healthy.
std::unique_ptr<ProfileStore> OpenClean(const fs::path& path) {
  // The checks are EXPECT because ASSERT needs a void function. Ownership goes to the caller, so
  // `OpenClean(path)->SetInt(...)` is a whole session: the temporary store is destroyed, and
  // thereby closed, at the end of that statement.
  auto opened = ProfileStore::Open(path);
  EXPECT_EQ(opened.notice, "") << "opening " << path;
  EXPECT_EQ(opened.store->Path(), path);
  return std::move(opened.store);
}

// Kills and reaps a child process however the test ends.
struct ChildGuard {
  // Holds the child to kill, or -1 for none. A test that has reaped the child itself must set this
  // back to -1, or the destructor would signal a pid the system may have given to another process.
  pid_t pid = -1;
  ~ChildGuard() {
    // The guard is needed because kill() gives 0 and -1 special meanings: 0 signals the whole
    // process group and -1 every process it may reach. The child's own copy of the guard holds 0
    // after fork.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

// Runs `body` in a child process; `body` ends with _exit(0), so that no destructor and no commit
// runs after it, as in a crash.
void RunInChild(const std::function<void()>& body) {
  // The ASSERTs below return from this helper and not from the calling test, so a failed child is
  // reported while the test goes on.
  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    // The child is a copy of the test process, so `body` sees the caller's locals by reference,
    // but nothing it changes in memory comes back. Only files and the exit status reach the
    // parent.
    body();
    _exit(1);  // body did not end the process itself
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Runs SQL on a database file directly, as outside editing would.
void RunSql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "") << " in " << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}

// ---------------------------------------------------------------------------------------------
// Values and kinds

struct Write {
  // One of the two values below must be present: Apply looks at `intValue` first and otherwise
  // dereferences `text` without a check.
  std::string key;
  std::optional<int> intValue;      // set as an integer when present
  std::optional<std::string> text;  // else set as a string
};

struct ReadCase {
  const char* name;
  std::vector<Write> writes;
  std::string key;
  // Both expectations are checked for every case, so a row also states what reading the key as the
  // wrong kind gives: after writing "five", GetInt gives 0.
  int expectedInt;
  std::string expectedString;
};

// The table is built on first use and lives until the program ends, so the returned reference
// stays valid. Strings with embedded NUL bytes are built with an explicit length, because a plain
// literal would stop at the first NUL: "a\0b" would become "a".
const std::vector<ReadCase>& ReadCases() {
  static const std::vector<ReadCase> cases = {
      {"never written", {}, "SurvDeath", 0, ""},
      {"integer", {{"gold", 2000, {}}}, "gold", 2000, ""},
      {"lowest integer", {{"rank", INT_MIN, {}}}, "rank", INT_MIN, ""},
      {"highest integer", {{"rank", INT_MAX, {}}}, "rank", INT_MAX, ""},
      {"string", {{"Name", {}, "Player 4242"}}, "Name", 0, "Player 4242"},
      {"empty string", {{"spine", {}, ""}}, "spine", 0, ""},
      {"string over integer replaces the kind", {{"k", 5, {}}, {"k", {}, "five"}}, "k", 0, "five"},
      {"integer over string replaces the kind", {{"k", {}, "five"}, {"k", 5, {}}}, "k", 5, ""},
      {"last write wins", {{"wins", 1, {}}, {"wins", 2, {}}, {"wins", 3, {}}}, "wins", 3, ""},
      {"keys are case-sensitive", {{"Gold", 7, {}}}, "gold", 0, ""},
      {"other keys untouched", {{"lose", 9, {}}}, "wins", 0, ""},
      {"UTF-8 and separators kept",
       {{"1", {}, "1;0;0;\xD0\x98\xD0\xBC\xD1\x8F;0"}},
       "1",
       0,
       "1;0;0;\xD0\x98\xD0\xBC\xD1\x8F;0"},
      {"SQL-looking text is only text",
       {{"x'); DROP TABLE profile; --", {}, "' OR 1=1"}},
       "x'); DROP TABLE profile; --",
       0,
       "' OR 1=1"},
      {"embedded NUL bytes",
       {{std::string("a\0b", 3), {}, std::string("c\0d", 3)}},
       std::string("a\0b", 3),
       0,
       std::string("c\0d", 3)},
  };
  return cases;
}

// Writes are applied in table order, which the cases on replaced kinds and on the last write
// depend on. Nothing is committed here; callers choose when.
void Apply(ProfileStore& store, const std::vector<Write>& writes) {
  for (const auto& write : writes) {
    if (write.intValue)
      store.SetInt(write.key, *write.intValue);
    else
      store.SetString(write.key, *write.text);
  }
}

TEST(ProfileStoreValues, ReadsMatchWritesAtOnceInMemoryOnDiskAndAfterReopen) {
  for (const auto& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    // An in-memory store has an empty path, and other tests use that to recognise the fallback
    // store handed out when a profile cannot be opened.
    auto memory = ProfileStore::InMemory();
    EXPECT_TRUE(memory->Path().empty());
    Apply(*memory, c.writes);
    EXPECT_EQ(memory->GetInt(c.key), c.expectedInt) << "in memory, before commit";
    EXPECT_EQ(memory->GetString(c.key), c.expectedString) << "in memory, before commit";
    memory->Commit();
    EXPECT_EQ(memory->LastError(), "");
    EXPECT_EQ(memory->GetInt(c.key), c.expectedInt) << "in memory, after commit";

    ScratchDir dir;
    // Neither "nested" nor "folders" exists yet, so opening has to create the missing parents as
    // well as the file.
    const fs::path path = dir / "nested/folders/profile.db";
    {
      // The inner scope closes this store before the second open, so the values read afterwards
      // come from the file and not from this object's memory.
      auto store = OpenClean(path);
      Apply(*store, c.writes);
      EXPECT_EQ(store->GetInt(c.key), c.expectedInt) << "on disk, before commit";
      EXPECT_EQ(store->GetString(c.key), c.expectedString) << "on disk, before commit";
      store->Commit();
      EXPECT_EQ(store->LastError(), "");
    }
    auto reopened = OpenClean(path);
    EXPECT_EQ(reopened->GetInt(c.key), c.expectedInt) << "after reopening";
    EXPECT_EQ(reopened->GetString(c.key), c.expectedString) << "after reopening";
  }
}

TEST(ProfileStoreValues, EntriesListEveryWrittenKeySortedWithItsKind) {
  auto store = ProfileStore::InMemory();
  store->SetString("items", "1;2");
  store->SetInt("gold", 10);
  store->SetInt("Name", 3);
  // The key held the integer 3 until here. Five writes therefore give four entries, and "Name"
  // must come back as a string.
  store->SetString("Name", "Player 3111");  // kind replaced, still one entry
  store->SetInt("ach1", 0);                 // written zero is still an entry
  const auto entries = store->Entries();
  ASSERT_EQ(entries.size(), 4u);
  const std::vector<std::string> keys = {entries[0].key, entries[1].key, entries[2].key, entries[3].key};
  // The order is by byte value and not alphabetical without case: 'N' is 78 and 'a' is 97, so
  // "Name" precedes "ach1".
  EXPECT_EQ(keys, (std::vector<std::string>{"Name", "ach1", "gold", "items"}));
  EXPECT_FALSE(entries[0].isInt);
  EXPECT_EQ(entries[0].stringValue, "Player 3111");
  EXPECT_TRUE(entries[2].isInt);
  EXPECT_EQ(entries[2].intValue, 10);
  EXPECT_EQ(entries[2].stringValue, "");
}

// ---------------------------------------------------------------------------------------------
// Commits and crashes

TEST(ProfileStoreCommit, CrashKeepsCommittedWritesAndLosesTheRest) {
  ScratchDir dir;
  const fs::path path = dir / "profile.db";
  RunInChild([&] {
    // The child uses Open directly, because a failed expectation inside it would be recorded in
    // the child's memory and never reach the parent.
    auto store = ProfileStore::Open(path).store;
    store->SetInt("gold", 100);
    store->SetString("items", "1");
    store->Commit();
    store->SetInt("gold", 250);  // this frame never commits
    store->SetInt("gem", 15);
    // Leaving by _exit skips the store's destructor, which would otherwise commit gold 250 and gem
    // 15 and hide the loss this test looks for.
    _exit(0);
  });
  auto store = OpenClean(path);
  EXPECT_EQ(store->GetInt("gold"), 100);
  EXPECT_EQ(store->GetString("items"), "1");
  // Find tells an absent key from a stored zero, which GetInt cannot: it gives 0 for both.
  EXPECT_EQ(store->Find("gem"), nullptr);
}

TEST(ProfileStoreCommit, NormalCloseKeepsUncommittedWrites) {
  ScratchDir dir;
  const fs::path path = dir / "profile.db";
  // No Commit is called; the temporary store's destructor at the end of the statement has to save
  // the value.
  OpenClean(path)->SetInt("gold", 7);
  EXPECT_EQ(OpenClean(path)->GetInt("gold"), 7);
}

TEST(ProfileStoreCommit, NothingIsWrittenWhenNothingChanged) {
  ScratchDir dir;
  const fs::path path = dir / "profile.db";
  auto store = OpenClean(path);
  store->SetInt("gold", 5);
  store->SetString("Name", "Player 5000");
  store->Commit();
  // The write-ahead log grows when a transaction is written to it, so its size shows whether a
  // commit touched the disk. The store has to stay open for this, as a clean close removes the
  // log.
  const auto walSize = fs::file_size(dir / "profile.db-wal");
  store->Commit();
  store->SetInt("gold", 5);  // same values again, as the menu does every frame
  store->SetString("Name", "Player 5000");
  // Setting a key to the value it already holds must not mark it as pending. Without that
  // comparison a menu writing the same values each frame would cause a disk write each frame.
  EXPECT_FALSE(store->HasPendingWrites());
  store->Commit();
  EXPECT_EQ(fs::file_size(dir / "profile.db-wal"), walSize);
  store->SetInt("gold", 6);
  store->Commit();
  // A real change must enlarge the log; this shows that the equal sizes above meant no write, and
  // not that the size never moves.
  EXPECT_GT(fs::file_size(dir / "profile.db-wal"), walSize);
}

// A child writes whole frames as fast as it can and is killed at arbitrary moments, most of them
// inside a commit. Every reopened profile must be healthy and hold whole frames only.
// The profile's folder removed while the game runs: the next commit makes the folder and the
// file again and writes every key from memory. Where the folder cannot be made, the commit
// fails saying so and the writes wait for a later commit that can.
TEST(ProfileStoreCommit, ARemovedProfileFolderIsMadeAgainWithTheWholeProfile) {
  ScratchDir dir;
  const fs::path folder = dir / "data";
  const fs::path path = folder / "profile.db";
  auto store = OpenClean(path);
  store->SetInt("gold", 2000);
  store->SetString("Name", "Player 4242");
  store->Commit();
  // Reads through a separate read-only store, so the result comes from the files at the path while
  // the writing store is still open. Gold and Name are checked each time although only gem
  // changes, to prove that the whole profile was written again.
  const auto expect = [&](int gem) {
    auto read = ProfileStore::ReadOnly(path);
    ASSERT_TRUE(read.store) << read.error;
    EXPECT_EQ(read.store->GetInt("gold"), 2000);
    EXPECT_EQ(read.store->GetString("Name"), "Player 4242");
    EXPECT_EQ(read.store->GetInt("gem"), gem);
  };

  // On POSIX systems the store's open descriptors outlive the removal. A commit that kept using
  // them would seem to succeed while writing to files that no path leads to.
  fs::remove_all(folder);
  store->SetInt("gem", 15);
  store->Commit();
  EXPECT_EQ(store->LastError(), "");
  expect(15);

  fs::remove_all(folder);
  // A regular file now has the folder's name, so the directory cannot be created. This works for
  // root too, whom file modes would not stop.
  WriteBytes(folder, "a file where the folder was");
  store->SetInt("gem", 16);
  store->Commit();
  EXPECT_NE(store->LastError().find("could not be made again"), std::string::npos) << store->LastError();
  // A failed commit must keep its writes pending, or gem 16 would be lost once the obstacle is
  // gone.
  EXPECT_TRUE(store->HasPendingWrites());
  store->Commit();  // still in the way
  EXPECT_NE(store->LastError(), "");

  fs::remove(folder);
  // No key is set between the failure and this call, so the commit has to retry on the strength of
  // the pending writes alone.
  store->Commit();
  EXPECT_EQ(store->LastError(), "");
  EXPECT_FALSE(store->HasPendingWrites());
  expect(16);
  // The writing store is closed first, so the last check is an ordinary start on the recreated
  // file.
  store.reset();
  EXPECT_EQ(OpenClean(path)->GetInt("gem"), 16);
}

// Saving that fails mid-run is told once per spell of failures, with its reason, and its end
// is told too, in the player's language; a run whose saving never failed hears nothing.
TEST(SaveWatch, TellsAFailureSpellOnceAndWhenSavingWorksAgain) {
  struct Case {
    const char* language;
    // Ends at the opening bracket because the reason follows it. The test compares this as a
    // prefix and looks for the store's own error text separately.
    const char* failing;
    const char* again;
  };
  const Case cases[] = {{"en", "Progress is not being saved (", "Progress is saved again."},
                        {"ru", "Прогресс не сохраняется (", "Прогресс снова сохраняется."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ScratchDir dir;
    const fs::path folder = dir / "data";
    auto store = OpenClean(folder / "profile.db");
    SaveWatch watch;
    // One game frame: change, commit, then ask the watch once. Successive calls use different gold
    // values, so each commit has something to save; an unchanged value would leave nothing that
    // could fail.
    const auto frame = [&](int gold) {
      store->SetInt("gold", gold);
      store->Commit();
      return watch.Look(*store, c.language);
    };
    EXPECT_EQ(frame(1), "");
    fs::remove_all(folder);
    WriteBytes(folder, "a file where the folder was");
    // The second pass shows that the watch starts afresh after a recovery. A watch that merely
    // remembered having warned would stay silent at the second failure.
    for (int spell = 0; spell < 2; ++spell) {
      const std::string told = frame(2);
      // rfind with position 0 can match only at the start, so a result of 0 means that the message
      // begins with the expected text.
      EXPECT_EQ(told.rfind(c.failing, 0), 0u) << told;
      EXPECT_NE(told.find(store->LastError()), std::string::npos) << told;
      EXPECT_EQ(frame(3), "") << "told once per spell";
      EXPECT_EQ(frame(4), "");
      fs::remove(folder);
      // Removing the file in the way lets frame 5 recreate the folder and save, which ends the
      // spell. The next frame succeeds as well and must add nothing.
      EXPECT_EQ(frame(5), c.again);
      EXPECT_EQ(frame(6), "");
      // Blocks the path again for the next spell. By now `folder` is a real directory, recreated
      // by the commit above, hence remove_all before the file is written.
      fs::remove_all(folder);
      WriteBytes(folder, "in the way again");
    }
  }
  auto memory = ProfileStore::InMemory();
  SaveWatch watch;
  memory->SetInt("gold", 1);
  memory->Commit();
  EXPECT_EQ(watch.Look(*memory, "en"), "");
}

TEST(ProfileStoreCommit, KilledWhileWritingFramesLeavesOnlyWholeFrames) {
  ScratchDir dir;
  const fs::path path = dir / "profile.db";
  // Microseconds between the child's first commit and the kill. The spread makes the kill land at
  // different points of a frame, and the same profile is carried through all rounds.
  const int delaysUs[] = {0, 50, 200, 700, 1500, 3000, 6000, 11000};
  int lastFrame = 0;
  for (const int delay : delaysUs) {
    SCOPED_TRACE(fmt::format("killed {} us after the first commit", delay));
    // The child sends one byte after its first commit, so the delay is counted from a profile
    // known to hold a new frame and not from the fork, whose start-up time varies.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The guard takes the pid straight from fork, so an ASSERT that leaves the test early cannot
    // leave the endless writer running.
    ChildGuard child{fork()};
    const pid_t pid = child.pid;
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      close(ready[0]);
      auto store = ProfileStore::Open(path).store;
      // Numbering continues from the frame found on disk. The loop has no exit, so the child ends
      // only by the parent's signal.
      for (int frame = store->GetInt("frame") + 1;; ++frame) {
        store->SetInt("frame", frame);
        // The frame number goes into ten further keys of the same commit. A torn commit would then
        // show as keys that disagree, such as frame 41 beside a3 holding 40.
        for (int i = 0; i < 10; ++i) store->SetInt(fmt::format("a{}", i), frame);
        store->Commit();
        // The signal is sent once; setting the descriptor to -1 keeps later frames from writing to
        // a closed pipe.
        if (ready[1] >= 0) {
          (void)!write(ready[1], "x", 1);
          close(ready[1]);
          ready[1] = -1;
        }
      }
    }
    // The parent must drop its own write end. Otherwise, if the child died before committing, the
    // read below would wait forever instead of returning 0.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child never committed";
    close(ready[0]);
    usleep(static_cast<useconds_t>(delay));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child has been reaped, so the guard is disarmed before the pid can be reused.
    child.pid = -1;
    // Confirms that the child was still writing when the signal came, and had not ended by itself
    // earlier.
    ASSERT_TRUE(WIFSIGNALED(status));

    auto opened = ProfileStore::Open(path);
    ASSERT_EQ(opened.notice, "");
    const ProfileStore& store = *opened.store;
    const int frame = store.GetInt("frame");
    // Strictly greater, because the pipe byte guarantees at least one new commit per round: if the
    // last round ended at 40, this child began at 41 and committed it before the kill was sent.
    EXPECT_GT(frame, lastFrame);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(store.GetInt(fmt::format("a{}", i)), frame) << "key a" << i;
    lastFrame = frame;
  }
}

// ---------------------------------------------------------------------------------------------
// Damaged files

// A profile with enough keys to span many pages.
void MakeBigProfile(const fs::path& path) {
  auto store = ProfileStore::Open(path).store;
  // The values alone come to 2000 * 100 = 200,000 bytes, so halving the file or overwriting its
  // middle destroys real content. The store closes on return, which leaves the data in the main
  // file.
  for (int i = 0; i < 2000; ++i) store->SetString(fmt::format("key{}", i), std::string(100, 'a' + i % 26));
  store->Commit();
}

struct DamageCase {
  const char* name;
  // Must leave a file at the path, since the test reads its bytes before opening it. Sidecar files
  // may remain; the test removes them.
  std::function<void(const fs::path&)> make;  // leaves a damaged file at the path
  const char* reasonPart;                     // expected in the notice
};

const std::vector<DamageCase>& DamageCases() {
  static const std::vector<DamageCase> cases = {
      {"garbage bytes",
       [](const fs::path& p) {
         std::string bytes(8192, '\0');
         unsigned state = 12345;
         // A small generator with a fixed seed gives the same garbage on every run, so a failure
         // can be repeated. Unsigned arithmetic wraps by definition, and the shift takes the top
         // byte of the state.
         for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
         WriteBytes(p, bytes);
       },
       "not a database"},
      {"a text file", [](const fs::path& p) { WriteBytes(p, "gold=2000\ngem=15\n"); }, "not a database"},
      {"a text file longer than a page", [](const fs::path& p) { WriteBytes(p, std::string(5000, '#') + "\n"); },
       "not a database"},
      {"truncated database",
       [](const fs::path& p) {
         MakeBigProfile(p);
         // The header at the start of the file survives the cut, so the damage cannot be
         // recognised from the first bytes alone.
         fs::resize_file(p, fs::file_size(p) / 2);
       },
       ""},
      {"database cut inside its header",
       [](const fs::path& p) {
         MakeBigProfile(p);
         // An SQLite header takes 100 bytes, so 60 bytes cannot hold even that. The notice is
         // expected to state the size found.
         fs::resize_file(p, 60);
       },
       "cut short: 60 bytes"},
      {"overwritten pages",
       [](const fs::path& p) {
         MakeBigProfile(p);
         std::string bytes = ReadBytes(p);
         // Overwrites bytes 12288 to 24575. The first 12288 bytes stay intact, so the file still
         // begins as a proper database and the damage lies deeper in.
         for (std::size_t i = 3 * 4096; i < 6 * 4096 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
         WriteBytes(p, bytes);
       },
       ""},
      {"unknown layout version",
       [](const fs::path& p) {
         OpenClean(p)->SetInt("gold", 1);
         // The file is sound in every other way; the version number alone must make the store
         // refuse it.
         RunSql(p, "PRAGMA user_version = 99");
       },
       "version 99"},
      {"another program's database",
       [](const fs::path& p) { RunSql(p, "CREATE TABLE settings (name TEXT, value TEXT)"); }, "tables"},
      {"a value of no known kind",
       [](const fs::path& p) {
         OpenClean(p)->SetInt("gold", 1);
         RunSql(p, "PRAGMA ignore_check_constraints = ON; UPDATE profile SET kind = 'real'");
       },
       "integrity check"},
      {"an integer beyond 32 bits",
       [](const fs::path& p) {
         OpenClean(p)->SetInt("gold", 1);
         // 4294967296 is 2 to the power 32: cut to 32 bits it would become 0, so a plain narrowing
         // read would turn it into a believable value instead of showing damage.
         RunSql(p, "PRAGMA ignore_check_constraints = ON; UPDATE profile SET int_value = 4294967296");
       },
       "integrity check"},
  };
  return cases;
}

TEST(ProfileStoreDamage, DamagedFileIsMovedAsideWithItsBytesAndANewProfileStarts) {
  for (const auto& c : DamageCases()) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const fs::path path = dir / "profile.db";
    c.make(path);
    // Sidecars are moved aside along with a damaged profile and would raise the count of
    // ".damaged-" files above the one expected below. Removing a file that does not exist is no
    // error.
    for (auto sidecar : {"-wal", "-shm"}) fs::remove(dir / (std::string("profile.db") + sidecar));
    // Taken before the open, so the comparison shows that the moved file holds the damaged bytes
    // exactly as found.
    const std::string original = ReadBytes(path);

    auto opened = ProfileStore::Open(path);
    const auto moved = dir.FilesContaining(".damaged-");
    ASSERT_EQ(moved.size(), 1u) << opened.notice;
    EXPECT_NE(opened.notice.find(moved[0].string()), std::string::npos) << opened.notice;
    EXPECT_NE(opened.notice.find(c.reasonPart), std::string::npos) << opened.notice;
    EXPECT_EQ(ReadBytes(moved[0]), original);
    EXPECT_EQ(opened.store->Path(), path);
    EXPECT_EQ(opened.store->Entries().size(), 0u);

    opened.store->SetInt("gold", 2000);
    // Closing saves gold to the new file, and the next open must find a healthy profile at the
    // original path. The moved file is compared once more afterwards, as a later start must not
    // touch it either.
    opened.store.reset();
    EXPECT_EQ(OpenClean(path)->GetInt("gold"), 2000);
    EXPECT_EQ(ReadBytes(moved[0]), original);
  }
}

TEST(ProfileStoreDamage, LogFilesMoveWithTheProfileAndNothingIsOverwritten) {
  ScratchDir dir;
  const fs::path path = dir / "profile.db";
  std::vector<std::string> contents;
  for (int round = 0; round < 3; ++round) {
    const std::string bytes = fmt::format("damaged profile number {}", round);
    WriteBytes(path, bytes);
    WriteBytes(dir / "profile.db-wal", bytes + " log");
    contents.push_back(bytes);
    // The result is a temporary, so the fresh profile it holds is closed at the end of this
    // statement, before the next round overwrites the same path.
    const auto notice = ProfileStore::Open(path).notice;
    EXPECT_NE(notice, "");
  }
  const auto moved = dir.FilesContaining(".damaged-");
  std::vector<std::string> mains, logs;
  for (const auto& file : moved) {
    const std::string name = file.filename().string();
    // The moved files are sorted out by suffix: the test checks profiles and logs and passes over
    // any "-shm" index.
    if (name.ends_with("-wal"))
      logs.push_back(ReadBytes(file));
    else if (!name.ends_with("-shm"))
      mains.push_back(ReadBytes(file));
  }
  // The texts differ only in their last digit, 0 to 2, so sorting restores the order of the rounds
  // and the lists can be compared directly. Two rounds sharing a target name would leave fewer
  // than three entries.
  std::sort(mains.begin(), mains.end());
  ASSERT_EQ(mains, contents);
  ASSERT_EQ(logs.size(), 3u);
  std::sort(logs.begin(), logs.end());
  for (int round = 0; round < 3; ++round) EXPECT_EQ(logs[round], contents[round] + " log");
  // The fresh profile did not pick up a stale log.
  EXPECT_EQ(OpenClean(path)->Entries().size(), 0u);
}

TEST(ProfileStoreDamage, ProfileLockedByAnotherProcessIsLeftAlone) {
  ScratchDir dir;
  const fs::path path = dir / "profile.db";
  OpenClean(path)->SetInt("gold", 42);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read, so the exclusive locking
  // mode is needed to shut them out. The change to 43 stays uncommitted for as long as the lock is
  // held.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE profile SET int_value = 43",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);

  auto opened = ProfileStore::Open(path);
  EXPECT_NE(opened.notice.find("will not be saved"), std::string::npos) << opened.notice;
  // An empty path marks an in-memory store. A busy profile is not a damaged one: moving it aside
  // would take the file away from the program that is using it.
  EXPECT_TRUE(opened.store->Path().empty());
  EXPECT_TRUE(dir.FilesContaining(".damaged-").empty());
  opened.store->SetInt("gold", 1);  // still usable for the run
  EXPECT_EQ(opened.store->GetInt("gold"), 1);

  // The rollback discards 43, so finding 42 below shows that neither the holder nor the fallback
  // store, which was given gold 1, reached the file.
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(OpenClean(path)->GetInt("gold"), 42);
}

// ---------------------------------------------------------------------------------------------
// Backup

TEST(ProfileStoreBackup, RefreshedAtOpenAndRestoredOnRequest) {
  ScratchDir dir;
  const fs::path path = dir / "profile.db";
  OpenClean(path)->SetInt("gold", 100);
  EXPECT_TRUE(ProfileStore::ListBackups(path).empty()) << "a just-created profile has nothing to back up";

  // Opening copies the state it finds, gold 100, into a backup before this session writes 200. The
  // backup is therefore always one session behind the profile here.
  OpenClean(path)->SetInt("gold", 200);  // the backup now holds 100
  ASSERT_EQ(ProfileStore::ListBackups(path).size(), 1u);
  EXPECT_FALSE(fs::exists(dir / "profile.db-wal")) << "closed cleanly";

  std::string message;
  ASSERT_TRUE(ProfileStore::RestoreBackup(path, message)) << message;
  const auto moved = dir.FilesContaining(".replaced-");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_NE(message.find(moved[0].string()), std::string::npos) << message;
  // Read-only opens are used for the checks because an ordinary open would refresh the backups and
  // alter the count tested below.
  EXPECT_EQ(ProfileStore::ReadOnly(path).store->GetInt("gold"), 100);
  EXPECT_EQ(ProfileStore::ReadOnly(moved[0]).store->GetInt("gold"), 200) << "the replaced profile is kept";
  EXPECT_EQ(ProfileStore::ListBackups(path).size(), 1u) << "restoring copies the backup";
}

// restore-backup ended (as by a kill) before each of its changes to the files in turn: the
// profile path always holds a whole profile, the current one (whose last commits were still in
// its log) or the restored backup, and the next start finds it as it is.
TEST(ProfileStoreBackup, AKillAtAnyStepOfARestoreLeavesTheOldOrTheRestoredProfile) {
  // Each round starts from a new directory and ends the restore before one later change. If a
  // restore makes n changes, rounds 1 to n are cut short and round n + 1 runs to its end, where
  // the loop breaks.
  for (int stop = 1;; ++stop) {
    SCOPED_TRACE(fmt::format("ended before change {}", stop));
    ScratchDir dir;
    const fs::path path = dir / "profile.db";
    OpenClean(path)->SetInt("gold", 100);
    OpenClean(path);  // backed up with gold 100
    // Gold 200 must be in the log and not in the main file: a restore that moved only the main
    // file would lose it. Leaving by _exit prevents the clean close that would fold the log in.
    RunInChild([&] {
      auto store = ProfileStore::Open(path).store;
      store->SetInt("gold", 200);
      store->Commit();
      _exit(0);  // killed: gold 200 is only in the profile's log
    });
    ASSERT_TRUE(fs::exists(dir / "profile.db-wal"));

    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      int step = 0;
      // The hook is set in the forked child and vanishes with it, so the parent's own store calls
      // below run without it.
      ProfileStore::BeforeRestoreStepForTesting([&] {
        if (++step == stop) _exit(0);
      });
      std::string message;
      // The exit status tells the parent what happened: 0 for stopped at the chosen step, 3 for a
      // finished restore and 4 for a restore that reported failure.
      _exit(ProfileStore::RestoreBackup(path, message) ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 4) << "the restore failed";
    const bool finished = WEXITSTATUS(status) == 3;

    // The read-only look comes before Open, so it sees what the interrupted restore left behind.
    // Open must then report the same gold without a notice, which rules out a start that had to
    // recover anything.
    auto read = ProfileStore::ReadOnly(path);
    ASSERT_TRUE(read.store) << read.error;
    const int gold = read.store->GetInt("gold");
    if (finished)
      EXPECT_EQ(gold, 100);
    else
      EXPECT_TRUE(gold == 200 || gold == 100) << "gold " << gold;
    auto opened = ProfileStore::Open(path);
    EXPECT_EQ(opened.notice, "");
    EXPECT_EQ(opened.store->GetInt("gold"), gold) << "the next start finds the same profile";
    if (finished) {
      const auto moved = dir.FilesContaining(".replaced-");
      ASSERT_FALSE(moved.empty());
      // The first name in sorted order is the main file, as a sidecar's name is the main name with
      // a suffix and sorts after it. Gold 200 proves that the log was kept with it.
      EXPECT_EQ(ProfileStore::ReadOnly(moved[0]).store->GetInt("gold"), 200) << "the replaced profile is kept whole";
      break;
    }
    // Bounds the loop in case a restore never reaches its end; a normal one breaks out well before
    // this.
    ASSERT_LT(stop, 50) << "the restore never finished";
  }
}

// Every file in the directory with its bytes ("<dir>" for a directory, "<special>" for a pipe).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // Two equal snapshots mean that no entry was added, removed, renamed or changed. A subdirectory
  // counts only by its presence, as its contents are not visited, and a pipe is not opened because
  // reading it would block without a writer.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = entry.is_directory()       ? "<dir>"
                                              : !entry.is_regular_file() ? "<special>"
                                                                         : ReadBytes(entry.path());
  return files;
}

// A profile holding gold 777 whose last good state is in a backup.
void MakePlayedProfile(const fs::path& path) {
  // Three sessions leave two backups. The first creates the file and backs up nothing, the second
  // backs up gold 777 before adding gems and level, and the third backs up the complete state.
  OpenClean(path)->SetInt("gold", 777);
  auto store = OpenClean(path);  // backed up with gold 777
  store->SetInt("gem", 31);
  store->SetString("StoryLevel", "4");
  store.reset();
  OpenClean(path);  // backed up with gold 777, gems 31, level 4
}

struct FollowUp {
  const char* name;
  std::function<void(const fs::path&)> run;  // what happens after the damaged profile was found
};

struct CommandResult {
  int code;
  std::string out;
  std::string err;
};

CommandResult RunCommand(const std::vector<std::string>& args) {
  // The command runs inside the test process with its arguments as a list, so spaces and quotes
  // reach it unchanged, and both streams are captured apart.
  std::ostringstream out, err;
  const int code = RunProfileCommand(args, out, err);
  return {code, out.str(), err.str()};
}

// Starts of the game on the fresh profile: open, write the first-start gold, play, close.
void StartAndPlay(const fs::path& path, int starts) {
  for (int i = 0; i < starts; ++i) {
    auto store = ProfileStore::Open(path).store;
    // The starting gold is written only when there is none, so a restored profile with 777 keeps
    // it. The growing win count makes every start a real change to the profile.
    if (store->GetInt("gold") == 0) store->SetInt("gold", 2000);
    store->SetInt("wins", store->GetInt("wins") + 1);
  }
}

TEST(ProfileStoreBackup, LastGoodStateOfADamagedProfileSurvivesAnyStartsAndCommands) {
  // Each entry is something a player might do before thinking of a restore. Every start opens the
  // fresh profile and may add backups of it, which must not push out those of the damaged one.
  const std::vector<FollowUp> followUps = {
      {"nothing more", [](const fs::path&) {}},
      {"one start", [](const fs::path& p) { StartAndPlay(p, 1); }},
      {"more starts than backups are kept", [](const fs::path& p) { StartAndPlay(p, 9); }},
      {"get and dump",
       [](const fs::path& p) {
         RunCommand({"--profile", p.string(), "get", "gold"});
         RunCommand({"--profile", p.string(), "dump"});
       }},
      {"sets and starts",
       [](const fs::path& p) {
         StartAndPlay(p, 2);
         RunCommand({"--profile", p.string(), "set", "gem", "3", "--int"});
         RunCommand({"--profile", p.string(), "set", "gem", "4", "--int"});
         StartAndPlay(p, 3);
       }},
  };
  for (const auto& followUp : followUps) {
    SCOPED_TRACE(followUp.name);
    ScratchDir dir;
    const fs::path path = dir / "profile.db";
    MakePlayedProfile(path);
    WriteBytes(path, "scrambled");
    auto opened = ProfileStore::Open(path);
    EXPECT_NE(opened.notice.find("restore-backup"), std::string::npos) << opened.notice;
    opened.store->SetInt("gold", 2000);  // the first start of the fresh profile
    opened.store.reset();
    followUp.run(path);
    // Confirms that the follow-up left the fresh profile in place, so the restore below really has
    // something to replace.
    const std::string current = ProfileStore::ReadOnly(path).store->GetInt("gold") == 2000 ? "fresh" : "?";
    EXPECT_EQ(current, "fresh");

    const auto list = RunCommand({"--profile", path.string(), "restore-backup", "--list"});
    EXPECT_EQ(list.code, 0) << list.err;
    // Both backups of the played profile must still be listed. In the older one the gem key was
    // never written and shows as 0, while a missing story level shows as a dash.
    EXPECT_NE(list.out.find("gold 777, gems 31, story level 4"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("gold 777, gems 0, story level -"), std::string::npos) << list.out;

    // No file is named, so the command chooses by itself. It must take the last good state of the
    // damaged profile, gold 777 with 31 gems, even when newer backups of the fresh profile with
    // gold 2000 exist.
    const auto restored = RunCommand({"--profile", path.string(), "restore-backup"});
    ASSERT_EQ(restored.code, 0) << restored.err;
    EXPECT_NE(restored.out.find("Restored"), std::string::npos) << restored.out;
    {
      auto back = ProfileStore::ReadOnly(path);
      ASSERT_TRUE(back.store) << back.error;
      EXPECT_EQ(back.store->GetInt("gold"), 777);
      EXPECT_EQ(back.store->GetInt("gem"), 31);
    }
    const auto replaced = dir.FilesContaining(".replaced-");
    ASSERT_EQ(replaced.size(), 1u) << "the profile being replaced is kept aside";
    EXPECT_EQ(ProfileStore::ReadOnly(replaced[0]).store->GetInt("gold"), 2000);
    EXPECT_EQ(dir.FilesContaining(".damaged-").size(), 1u);

    // After the restore the profile is the old one again: its own backups come next.
    StartAndPlay(path, 1);
    // The start before this kept gold at 777 and refreshed the backups of the restored profile. If
    // this restore still preferred a backup of the fresh profile, the gold would come back as
    // 2000.
    ASSERT_EQ(RunCommand({"--profile", path.string(), "restore-backup"}).code, 0);
    EXPECT_EQ(ProfileStore::ReadOnly(path).store->GetInt("gold"), 777);
  }
}

TEST(ProfileStoreBackup, RestoreBackupFileRestoresTheChosenOne) {
  ScratchDir dir;
  const fs::path path = dir / "profile.db";
  MakePlayedProfile(path);
  const auto backups = ProfileStore::ListBackups(path);
  ASSERT_EQ(backups.size(), 2u);
  EXPECT_EQ(backups[1].summary, "gold 777, gems 0, story level -") << "newest first";
  // The time comes from the clock, so only its length is compared, 19 characters for date and time
  // to the second.
  EXPECT_EQ(backups[1].time.size(), std::string("2026-02-03 09:07:30").size()) << backups[1].time;
  // A bare file name is looked up beside the profile; the second restore passes a full path. Both
  // forms must lead to the chosen backup.
  const auto byName = RunCommand({"--profile", path.string(), "restore-backup", backups[1].path.filename().string()});
  ASSERT_EQ(byName.code, 0) << byName.err;
  EXPECT_EQ(ProfileStore::ReadOnly(path).store->GetInt("gem"), 0);
  const auto byPath = RunCommand({"--profile", path.string(), "restore-backup", backups[0].path.string()});
  ASSERT_EQ(byPath.code, 0) << byPath.err;
  // `backups[0]` was listed before the first restore and still works here, so restoring neither
  // renames nor removes the other backups.
  EXPECT_EQ(ProfileStore::ReadOnly(path).store->GetInt("gem"), 31);
  EXPECT_EQ(dir.FilesContaining(".replaced-").size(), 2u);
  const auto missing = RunCommand({"--profile", path.string(), "restore-backup", "no-such.bak"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no-such.bak"), std::string::npos) << missing.err;
}

TEST(ProfileStoreBackup, AnEmptyFileBesideABackupIsDamageAndTheBackupSurvives) {
  ScratchDir dir;
  const fs::path path = dir / "profile.db";
  MakePlayedProfile(path);
  // SQLite takes a zero-byte file for a new, empty database, so nothing in the file itself signals
  // damage. The backups beside it show that a profile once existed here.
  fs::resize_file(path, 0);
  auto opened = ProfileStore::Open(path);
  EXPECT_NE(opened.notice.find("empty"), std::string::npos) << opened.notice;
  const auto moved = dir.FilesContaining(".damaged-");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(fs::file_size(moved[0]), 0u);
  opened.store->SetInt("gold", 2000);
  opened.store.reset();
  // Seven more starts give the fresh profile many chances to replace the old backups before the
  // restore asks for them.
  StartAndPlay(path, 7);
  std::string message;
  ASSERT_TRUE(ProfileStore::RestoreBackup(path, message)) << message;
  EXPECT_EQ(ProfileStore::ReadOnly(path).store->GetInt("gold"), 777);
}

TEST(ProfileStoreBackup, RestoreRefusesAMissingOrDamagedBackupAndChangesNothing) {
  ScratchDir dir;
  const fs::path path = dir / "profile.db";
  // A single session leaves a profile without a backup, which the first case needs. The bytes are
  // read after the store has closed, when the file is complete.
  OpenClean(path)->SetInt("gold", 5);
  const std::string before = ReadBytes(path);

  struct Case {
    const char* name;
    std::optional<std::string> backupBytes;  // none: no backup at all
    const char* messagePart;
  };
  const Case cases[] = {
      {"no backup", std::nullopt, "no backup"},
      {"garbage backup", std::string(5000, 'x'), "cannot be used"},
      {"empty backup", std::string(), "cannot be used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous row's backup, so a row without bytes really runs with none.
    fs::remove(dir / "profile.db.bak");
    if (c.backupBytes) WriteBytes(dir / "profile.db.bak", *c.backupBytes);
    std::string message;
    EXPECT_FALSE(ProfileStore::RestoreBackup(path, message));
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    // A refused restore must fail before its first change: the profile keeps its bytes, and a bad
    // backup is neither moved aside nor rewritten.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(dir.FilesContaining(".damaged-").empty());
    if (c.backupBytes) {
      EXPECT_EQ(ReadBytes(dir / "profile.db.bak"), *c.backupBytes) << "the backup itself is left as it was";
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Where the profile lives

// Sets or unsets an environment variable for one scope.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string at once, because the pointer from getenv may become
    // invalid when the variable is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value removes the variable and an empty string sets it to empty. The path rules are
    // tested for both, so the two must stay distinct.
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Puts back the earlier value, or removes the variable if there was none, so no setting leaks
  // into later cases or tests.
  ~EnvOverride() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would restore the variable a second time when it goes out of scope, perhaps after
  // another override had set it.
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  // The pointer is kept and not the text, so the name must outlive the object; callers pass
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProfileDataPaths, FollowTheXdgDataHomeRules) {
  struct Case {
    const char* xdgDataHome;  // nullptr: unset
    const char* home;
    const char* expectedDir;
  };
  // XDG_DATA_HOME counts only when it holds an absolute path. Unset, empty and relative values
  // fall back to .local/share under HOME.
  const Case cases[] = {
      {"/data/xdg", "/home/ann", "/data/xdg/tetherfight"},
      {nullptr, "/home/ann", "/home/ann/.local/share/tetherfight"},
      {"", "/home/ann", "/home/ann/.local/share/tetherfight"},
      {"relative/dir", "/home/ann", "/home/ann/.local/share/tetherfight"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("XDG_DATA_HOME={} HOME={}", c.xdgDataHome ? c.xdgDataHome : "(unset)", c.home));
    // Both overrides last until the end of this iteration and are undone in reverse order before
    // the next row.
    EnvOverride xdg("XDG_DATA_HOME", c.xdgDataHome);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(UserDataDir(), fs::path(c.expectedDir));
    EXPECT_EQ(DefaultProfilePath(), fs::path(c.expectedDir) / "profile.db");
    EXPECT_EQ(DefaultAnalyticsPath(), fs::path(c.expectedDir) / "analytics.jsonl");
  }
}

// ---------------------------------------------------------------------------------------------
// Command line

TEST(ProfileCommand, UsageErrorsExplainAndReturnTwo) {
  ScratchDir dir;
  const std::string profile = (dir / "profile.db").string();
  struct Case {
    std::vector<std::string> args;
    const char* messagePart;
  };
  // The integer rows probe just past both ends of the 32-bit range, 2147483648 and -2147483649,
  // and also forms a lenient parser would take: a plus sign, a leading space, a fraction and an
  // empty text.
  const Case cases[] = {
      {{}, "subcommand"},
      {{"frobnicate"}, "frobnicate"},
      {{"get"}, "KEY"},
      {{"get", "a", "b"}, "b"},
      {{"dump", "--pretty"}, "--pretty"},
      {{"set", "gold", "1"}, "exactly one of --int and --string"},
      {{"set", "gold", "1", "--int", "--string"}, "excludes"},
      {{"set", "gold", "--int"}, "VALUE"},
      {{"set", "gold", "abc", "--int"}, "\"abc\" is not a 32-bit decimal integer"},
      {{"set", "gold", "2147483648", "--int"}, "\"2147483648\" is not"},
      {{"set", "gold", "-2147483649", "--int"}, "\"-2147483649\" is not"},
      {{"set", "gold", "1.5", "--int"}, "\"1.5\" is not"},
      {{"set", "gold", "+1", "--int"}, "\"+1\" is not"},
      {{"set", "gold", " 1", "--int"}, "\" 1\" is not"},
      {{"set", "gold", "", "--int"}, "\"\" is not"},
      {{"--profile"}, "--profile"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // The lone "--profile" row tests a missing value, so it must run as it is; putting a complete
    // "--profile PATH" in front would change what is tested.
    if (args != std::vector<std::string>{"--profile"}) {
      // The path goes in first and the option in front of it, so the final order is "--profile",
      // the path, then the row's arguments.
      args.insert(args.begin(), profile);
      args.insert(args.begin(), "--profile");
    }
    SCOPED_TRACE(fmt::format("profile {}", fmt::join(args, " ")));
    const auto result = RunCommand(args);
    EXPECT_EQ(result.code, 2);
    EXPECT_NE(result.err.find(c.messagePart), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Usage:"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // Checked once after all rows: arguments must be judged before the store is opened, since
  // opening would create the file.
  EXPECT_FALSE(fs::exists(profile)) << "no usage error touches the profile";
}

// A --profile that names a folder or a named pipe is no profile: every command (and the game)
// stops with a usage error before anything is read, created or moved; an absent path is still
// a new profile where a command makes one.
TEST(ProfileCommand, APathThatIsNotARegularFileIsAUsageErrorAndNothingMoves) {
  ScratchDir dir;
  fs::create_directory(dir / "folder");
  WriteBytes(dir / "folder" / "inside", "kept");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  OpenClean(dir / "good.db")->SetInt("gold", 100);
  OpenClean(dir / "good.db");  // backed up
  // A usable backup of another profile, passed by full path. The restore must then be refused
  // because of its target and not for want of a source.
  const std::string backup = ProfileStore::ListBackups(dir / "good.db").at(0).path.string();
  const auto before = Snapshot(dir.path());
  for (const char* name : {"folder", "pipe"}) {
    const std::string profile = (dir / name).string();
    const std::vector<std::vector<std::string>> commands = {{"dump"},
                                                            {"get", "gold"},
                                                            {"set", "gold", "1", "--int"},
                                                            {"restore-backup"},
                                                            {"restore-backup", "--list"},
                                                            {"restore-backup", backup}};
    for (std::vector<std::string> args : commands) {
      args.insert(args.end(), {"--profile", profile});
      SCOPED_TRACE(fmt::format("profile {}", fmt::join(args, " ")));
      const auto result = RunCommand(args);
      EXPECT_EQ(result.code, 2) << result.err;
      EXPECT_NE(result.err.find(
                    fmt::format("\"{}\" is a {}", profile, name == std::string("folder") ? "folder" : "named pipe")),
                std::string::npos)
          << result.err;
    }
    // The game executable gets the same profile path and must stop with the same status 2 as the
    // commands, instead of falling back to an unsaved run.
    const auto game =
        support::RunExe("--headless --frames 1 --data " + std::string(TF_TEST_DIR) + "/data --scene Drop --analytics " +
                        (dir / "a.jsonl").string() + " --profile " + profile);
    EXPECT_EQ(game.status, 2) << game.output;
    EXPECT_NE(game.output.find("is a"), std::string::npos) << game.output;
    // ASSERT ends the test here, because every later comparison would run against a directory that
    // had already changed.
    ASSERT_EQ(Snapshot(dir.path()), before) << name;
  }
  // A path that does not exist is different from one of the wrong type: `set` creates a profile
  // there.
  EXPECT_EQ(RunCommand({"set", "gold", "5", "--int", "--profile", (dir / "new.db").string()}).code, 0);
  EXPECT_EQ(ProfileStore::ReadOnly(dir / "new.db").store->GetInt("gold"), 5);
}

// While a game has the profile open, the commands that write refuse (the game's next commit
// would overwrite them) and those that read still answer; once the game is gone they work.
TEST(ProfileCommand, WritingCommandsRefuseWhileAGameHasTheProfileOpen) {
  ScratchDir dir;
  const fs::path path = dir / "profile.db";
  const std::string profile = path.string();
  OpenClean(path)->SetInt("gold", 100);
  OpenClean(path);  // backed up with gold 100
  // Two pipes keep the processes in step: the child reports on `ready` that the profile is open
  // and committed, and the parent tells it on `done` when to leave.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  ChildGuard game{fork()};
  ASSERT_NE(game.pid, -1);
  if (game.pid == 0) {
    // The child plays the running game. It keeps the store open while blocked in the read below,
    // so the commands in the parent meet a profile that is really in use.
    auto store = ProfileStore::Open(path).store;
    store->SetInt("gold", 300);
    store->Commit();
    (void)!write(ready[1], "x", 1);
    char byte = 0;
    (void)!read(done[0], &byte, 1);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  // Counted while the game is open, so an extra backup made by a refused command would show.
  const auto backups = ProfileStore::ListBackups(path).size();
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"set", "gold", "5", "--int"}, {"restore-backup"}, {"set", "Name", "x", "--string"}}) {
    std::vector<std::string> full = args;
    full.insert(full.end(), {"--profile", profile});
    SCOPED_TRACE(fmt::format("profile {}", fmt::join(full, " ")));
    const auto result = RunCommand(full);
    // Status 1 marks a failure of the operation; 2 is kept for usage errors, and these arguments
    // are well formed.
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("open in a running game"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Nothing was changed"), std::string::npos) << result.err;
  }
  EXPECT_TRUE(dir.FilesContaining(".replaced-").empty());
  EXPECT_EQ(ProfileStore::ListBackups(path).size(), backups);
  // The reader must see 300, which the game has committed but not folded in by a clean close, and
  // not the earlier 100.
  EXPECT_EQ(RunCommand({"get", "gold", "--profile", profile}).out, "300\n") << "reading still answers";

  (void)!write(done[1], "x", 1);
  int status = 0;
  // Waiting for the child's end matters: the system drops a process's file locks when it exits,
  // and the `set` below would be refused if it ran sooner.
  ASSERT_EQ(waitpid(game.pid, &status, 0), game.pid);
  game.pid = -1;
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
  EXPECT_EQ(RunCommand({"set", "gold", "5", "--int", "--profile", profile}).code, 0);
  EXPECT_EQ(ProfileStore::ReadOnly(path).store->GetInt("gold"), 5);
  EXPECT_EQ(RunCommand({"restore-backup", "--profile", profile}).code, 0);
}

TEST(ProfileCommand, SetGetAndDumpRoundTrip) {
  ScratchDir dir;
  // The folder "sub" does not exist, so the first `set` has to create it with the profile.
  const std::string profile = (dir / "sub/profile.db").string();
  // The steps share one profile and run in order, so the reads depend on the writes above them.
  // The "--" row shows how a value starting with a dash, "-x; y", is kept from being parsed as an
  // option.
  struct Step {
    std::vector<std::string> args;
    int code;
    std::string out;
  };
  // --profile goes before and after the subcommand alike.
  const Step steps[] = {
      {{"--profile", profile, "set", "gold", "2000", "--int"}, 0, ""},
      {{"set", "--string", "Name", "Player 3111", "--profile", profile}, 0, ""},
      {{"set", "rank", "-2147483648", "--int", "--profile", profile}, 0, ""},
      {{"--profile", profile, "set", "--string", "--", "note", "-x; y"}, 0, ""},
      {{"--profile", profile, "get", "gold"}, 0, "2000\n"},
      {{"get", "Name", "--profile", profile}, 0, "Player 3111\n"},
      {{"get", "rank", "--profile", profile}, 0, "-2147483648\n"},
      {{"get", "note", "--profile", profile}, 0, "-x; y\n"},
      {{"get", "GOLD", "--profile", profile}, 0, "\n"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(fmt::format("profile {}", fmt::join(step.args, " ")));
    const auto result = RunCommand(step.args);
    EXPECT_EQ(result.code, step.code) << result.err;
    EXPECT_EQ(result.out, step.out);
  }
  // A key that was never written prints an empty line and still succeeds, so the note on the error
  // stream is what tells it from a stored empty text.
  EXPECT_NE(RunCommand({"get", "GOLD", "--profile", profile}).err.find("never written"), std::string::npos);

  const auto dump = RunCommand({"dump", "--profile", profile});
  ASSERT_EQ(dump.code, 0) << dump.err;
  const auto expected =
      nlohmann::json::parse(R"({"Name": "Player 3111", "gold": 2000, "note": "-x; y", "rank": -2147483648})");
  // Parsed values are compared, so spacing in the dump does not matter. The key order needs the
  // raw text in the next check, because equality of parsed objects says nothing about it.
  EXPECT_EQ(nlohmann::json::parse(dump.out), expected);
  EXPECT_LT(dump.out.find("\"Name\""), dump.out.find("\"gold\"")) << "sorted by key";

  // Replacing the kind is allowed but pointed out.
  const auto retyped = RunCommand({"--profile", profile, "set", "gold", "lots", "--string"});
  EXPECT_EQ(retyped.code, 0);
  EXPECT_NE(retyped.err.find("held an integer"), std::string::npos) << retyped.err;
  EXPECT_EQ(OpenClean(profile)->GetString("gold"), "lots");
}

TEST(ProfileCommand, ReadsNeverCreateAProfileAndFailuresReturnOne) {
  ScratchDir dir;
  const fs::path missing = dir / "typo.db";
  // The first element names its type so that the loop can deduce a list of vectors; the other
  // braces then convert to it.
  for (const auto& args : {std::vector<std::string>{"dump"}, {"get", "gold"}, {"restore-backup"}}) {
    std::vector<std::string> full = args;
    full.insert(full.end(), {"--profile", missing.string()});
    SCOPED_TRACE(fmt::format("profile {}", fmt::join(full, " ")));
    const auto result = RunCommand(full);
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find(missing.string()), std::string::npos) << result.err;
    // A mistyped path must be reported and not turned into a new empty profile, which would hide
    // the mistake.
    EXPECT_FALSE(fs::exists(missing));
  }
}

TEST(ProfileCommand, RestoreBackupAndDamageNoticesReachTheUser) {
  ScratchDir dir;
  const std::string profile = (dir / "profile.db").string();
  ASSERT_EQ(RunCommand({"--profile", profile, "set", "gold", "1", "--int"}).code, 0);
  // This second session backs up gold 1 before writing 2, so the restore below has a state to go
  // back to and `get` must print 1.
  ASSERT_EQ(RunCommand({"--profile", profile, "set", "gold", "2", "--int"}).code, 0);  // backup holds 1
  const auto restored = RunCommand({"--profile", profile, "restore-backup"});
  EXPECT_EQ(restored.code, 0) << restored.err;
  EXPECT_NE(restored.out.find("Restored"), std::string::npos) << restored.out;
  EXPECT_EQ(RunCommand({"--profile", profile, "get", "gold"}).out, "1\n");

  WriteBytes(profile, "not a profile at all");
  const auto set = RunCommand({"--profile", profile, "set", "gold", "3", "--int"});
  // Damage does not make `set` fail: the bad file is moved aside, the value goes into a new
  // profile, and the notice on the error stream tells the user where the old file went.
  EXPECT_EQ(set.code, 0);
  EXPECT_NE(set.err.find(".damaged-"), std::string::npos) << set.err;
}

// get and dump only read: whatever state the profile is in, no file beside it changes.
TEST(ProfileCommand, ReadCommandsWriteNothing) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    int code;
    const char* errPart;
    const char* goldOut;  // what "get gold" prints when it succeeds
  };
  const std::vector<Case> cases = {
      {"healthy with backups", [](const fs::path& p) { MakePlayedProfile(p); }, 0, "", "777\n"},
      {"just created", [](const fs::path& p) { OpenClean(p)->SetInt("gold", 5); }, 0, "", "5\n"},
      {"left by a killed game",
       [](const fs::path& p) {
         // The child commits gold 9 and leaves without closing, so the value is still in the log.
         // A reader has to find it there without folding the log into the main file.
         RunInChild([&] {
           auto store = ProfileStore::Open(p).store;
           store->SetInt("gold", 9);
           store->Commit();
           _exit(0);
         });
       },
       0, "", "9\n"},
      {"damaged", [](const fs::path& p) { WriteBytes(p, "not a profile at all"); }, 1, "damaged", ""},
      {"empty beside its backups",
       [](const fs::path& p) {
         MakePlayedProfile(p);
         fs::resize_file(p, 0);
       },
       1, "damaged", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const fs::path path = dir / "profile.db";
    c.make(path);
    const auto before = Snapshot(dir.path());
    const auto dump = RunCommand({"--profile", path.string(), "dump"});
    const auto get = RunCommand({"--profile", path.string(), "get", "gold"});
    // Compared after both commands and before any other check opens the profile, so a difference
    // can only come from the reads.
    EXPECT_EQ(Snapshot(dir.path()), before);
    EXPECT_EQ(dump.code, c.code) << dump.err;
    EXPECT_EQ(get.code, c.code) << get.err;
    EXPECT_NE(dump.err.find(c.errPart), std::string::npos) << dump.err;
    if (c.code == 0) {
      EXPECT_EQ(get.out, c.goldOut);
      EXPECT_NO_THROW(nlohmann::json::parse(dump.out));
    } else {
      // On failure nothing may go to the output stream, so a script reading it cannot take an
      // error for data.
      EXPECT_EQ(dump.out, "");
      EXPECT_EQ(get.out, "");
    }
  }
}

// A file that cannot be opened is left exactly as it is. Tests run as root, where file modes do
// not stop anything, so the permission errors are injected and the rest uses directories where
// SQLite needs files.
TEST(ProfileStoreDamage, CannotOpenIsNotDamageAndLeavesEveryFileInPlace) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    int injected;  // errno every profile file open fails with; 0: none
    const char* reasonPart;
  };
  const auto played = [](const fs::path& p) { MakePlayedProfile(p); };
  const std::vector<Case> cases = {
      {"permission denied", played, EACCES, "Permission denied"},
      {"operation not permitted", played, EPERM, "Operation not permitted"},
      {"the log is a directory",
       [](const fs::path& p) {
         MakePlayedProfile(p);
         // A directory under the log's name prevents SQLite from creating or opening its log,
         // although the profile itself is intact. The "-shm" case does the same to the index.
         fs::create_directory(p.string() + "-wal");
       },
       0, "-wal"},
      {"the index is a directory",
       [](const fs::path& p) {
         MakePlayedProfile(p);
         fs::create_directory(p.string() + "-shm");
       },
       0, "-shm"},
      {"the profile is a directory", [](const fs::path& p) { fs::create_directory(p); }, 0, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const fs::path path = dir / "profile.db";
    c.make(path);
    const auto before = Snapshot(dir.path());
    // The setting stays in force for later opens in this process, so it covers both Open and
    // RestoreBackup and is reset to 0 before the next case.
    ProfileStore::FailOpensForTesting(c.injected);
    auto opened = ProfileStore::Open(path);
    std::string message;
    // Either result is accepted: a restore that succeeds must have kept the old profile aside, and
    // one that fails must have changed nothing.
    const bool restored = ProfileStore::RestoreBackup(path, message);
    ProfileStore::FailOpensForTesting(0);
    EXPECT_NE(opened.notice.find("will not be saved"), std::string::npos) << opened.notice;
    EXPECT_NE(opened.notice.find(c.reasonPart), std::string::npos) << opened.notice;
    EXPECT_TRUE(opened.store->Path().empty());
    opened.store->SetInt("gold", 1);
    // The fallback store is closed before the files are compared, so a write of its gold to disk
    // at closing would be noticed.
    opened.store.reset();
    if (restored) {
      // Restoring is what the player asked for: the unreadable profile is kept aside.
      EXPECT_FALSE(dir.FilesContaining(".replaced-").empty()) << message;
    } else {
      EXPECT_EQ(Snapshot(dir.path()), before) << message;
    }
    EXPECT_TRUE(dir.FilesContaining(".damaged-").empty());
  }
}

TEST(ProfileCommand, HelpGoesToOutAndSucceeds) {
  const auto result = RunCommand({"--help"});
  EXPECT_EQ(result.code, 0);
  // Help goes to the output stream because it was asked for, unlike the usage text that follows an
  // error.
  for (const char* word : {"dump", "get", "set", "restore-backup", "--profile"})
    EXPECT_NE(result.out.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace tf

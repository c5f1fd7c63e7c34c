/*
 * Judges a profile file at two levels and reports the outcome as an Attempt, whose default value
 * means kOk. CheckHeader reads the first raw bytes by path, while CheckDatabase queries a
 * connection that is already open. SQLite result codes go through Fail, which picks the status by
 * code; findings about the content go straight to Damaged. EmptyBesideBackups covers a zero-byte
 * file, which CheckHeader lets through as a new database.
 */
#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/store/ProfileStoreDetail.h"

// Whether a profile file is damaged (its content is at fault) or only unavailable in this run.

namespace tf {

namespace fs = std::filesystem;

using namespace store_detail;

namespace {

// Whether a failure comes from the file's content (move it aside) rather than from the
// circumstances of this run (locked, out of memory, disk full), where the file must stay put.
bool IsDamage(int rc) {
  // Extended codes keep the primary code in the low byte. SQLITE_IOERR_SHORT_READ is 522, and 522
  // & 0xff is 10, plain SQLITE_IOERR, so it is compared whole; other I/O errors then still count
  // as unavailable.
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
         primary == SQLITE_SCHEMA || rc == SQLITE_IOERR_SHORT_READ;
}

}  // namespace

namespace store_detail {

Attempt Fail(sqlite3* db, int rc, std::string_view what) {
  return {IsDamage(rc) ? Status::kDamaged : Status::kUnavailable, fmt::format("{}: {}", what, SqliteMessage(db, rc))};
}

Attempt Damaged(std::string reason) { return {Status::kDamaged, std::move(reason)}; }

// Integrity comes before version and layout, so a broken file is reported as broken rather than as
// an unknown layout.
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
    // sql is NULL for indexes SQLite makes itself, and a string_view must not be built from a null
    // pointer.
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
  // A WITHOUT ROWID table has no separate schema row for its primary key, so a profile has exactly
  // one object. Version 0 with tables, or version 1 with an added index (2 objects), ends here.
  if (version != kSchemaVersion || objects != 1 || !ours) return Damaged("it does not hold the tables of a profile");
  return {};
}

Attempt CheckHeader(const fs::path& path) {
  // The explicit length keeps the final NUL, the 16th byte of the signature.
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
  // Only the bytes read are compared: a file holding just "SQLite" matches over 6 bytes and is
  // then reported as cut short, not as foreign.
  if (std::string_view(header, std::min(got, kMagic.size())) != kMagic.substr(0, std::min(got, kMagic.size())))
    return Damaged("it is not a database");
  if (got < kHeaderSize) return Damaged(fmt::format("it is cut short: {} bytes", got));
  return {};
}

bool EmptyBesideBackups(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != 0 || ec) return false;
  const fs::path wal = WithSuffix(path, "-wal");
  if (fs::exists(wal, ec) && fs::file_size(wal, ec) > 0) return false;  // SQLite replays it
  // Backups that are empty themselves do not count, and whether one is usable is not asked.
  for (const auto& backup : FindBackups(path))
    if (fs::file_size(backup.path, ec) > 0) return true;
  return false;
}

Attempt EmptyDamage() { return Damaged("it is empty (0 bytes) although it has backups"); }

}  // namespace store_detail

}  // namespace tf

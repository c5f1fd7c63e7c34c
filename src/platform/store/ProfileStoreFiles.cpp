/*
 * Gives a profile another name built from a kind and a time stamp, or writes its log back into it.
 * MoveAside and KeepAside try numbered names until one is free, treat file_exists as a cue to try
 * the next, then bring the -wal and -shm files along. The profile itself goes first, and
 * result.path is set only when everything has followed; otherwise error says what stopped it.
 */
#include <fmt/format.h>
#include <sqlite3.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "platform/base/Host.h"
#include "platform/base/TimeStamp.h"
#include "platform/store/ProfileStoreDetail.h"

// Moving a profile and its log files aside, or keeping it under a second name, never replacing
// a file that is already there.

namespace tf {

namespace fs = std::filesystem;

using namespace store_detail;

namespace store_detail {

bool RenameNoReplace(const fs::path& from, const fs::path& to, std::error_code& ec) {
  ec.clear();
  const int error = RenameNoReplaceAtOnce(from.c_str(), to.c_str());
  if (error == 0) return true;
  // Only these two errors lead to the fallback. Others, such as EEXIST, go back in ec, where
  // MoveAside reads file_exists as a taken name.
  if (error != EINVAL && error != ENOSYS) {
    ec = std::error_code(error, std::generic_category());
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

MovedAside MoveAside(const fs::path& path, std::string_view kind) {
  MovedAside result;
  const std::string stamp = LocalTimeStamp();
  for (int n = 1; n < 10000; ++n) {
    // For kind k and stamp s the suffixes run .k-s, .k-s-2, .k-s-3 and so on up to 9999.
    const fs::path target =
        WithSuffix(path, n == 1 ? fmt::format(".{}-{}", kind, stamp) : fmt::format(".{}-{}-{}", kind, stamp, n));
    std::error_code ec;
    bool taken = false;
    // Only the log names are checked here; a taken main name shows up as file_exists from the
    // rename below.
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
        // path stays empty here although the profile has already moved, so error names its new
        // place.
        return result;
      }
    }
    result.path = target;
    return result;
  }
  result.error = "no free name to move it to";
  return result;
}

void FoldLog(const fs::path& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The handle is wrapped before rc is looked at, as SQLite can hand one out even when opening
  // fails and it must still be closed. Without SQLITE_OPEN_CREATE a missing file stays missing.
  std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
  if (rc != SQLITE_OK) return;
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  Exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)");
}

KeptAside KeepAside(const fs::path& path, std::string_view kind) {
  KeptAside result;
  const std::string stamp = LocalTimeStamp();
  for (int n = 1; n < 10000; ++n) {
    const fs::path target =
        WithSuffix(path, n == 1 ? fmt::format(".{}-{}", kind, stamp) : fmt::format(".{}-{}-{}", kind, stamp, n));
    std::error_code ec;
    bool taken = fs::exists(target, ec);
    for (auto sidecar : kSidecars) taken = taken || fs::exists(WithSuffix(target, sidecar), ec);
    if (taken) continue;
    // A link failure other than file_exists falls back to copy_file, which without options refuses
    // to overwrite, so a name taken meanwhile still moves on to the next n.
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

}  // namespace store_detail

}  // namespace tf

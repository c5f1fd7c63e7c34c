#include <fmt/format.h>

#include <system_error>

#include "platform/base/Log.h"
#include "platform/store/ProfileStoreDetail.h"

// A profile file (or its folder) removed while the game runs is made again from memory.

namespace tf {

namespace fs = std::filesystem;

using namespace store_detail;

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

}  // namespace tf

/*
 * Locks a profile file through a descriptor and ties the lock's life to that descriptor.
 * TakeFileLock opens and locks, FileLock closes the descriptor it owns, which gives up the lock,
 * and SameFile tells whether a path still leads to the file that was opened.
 */
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/store/ProfileStoreDetail.h"

// The flock() that keeps a running game's profile from being edited or replaced.

namespace tf {

namespace fs = std::filesystem;

using namespace store_detail;

namespace store_detail {

int TakeFileLock(const fs::path& path, bool alone, bool& held) {
  held = false;
  const int fd = g_openFault != 0 ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  // Alone, one refusal ends it; shared, the lock is retried every 10 ms for up to 2000 ms, about
  // 200 tries.
  const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(alone ? 0 : kOpenBusyTimeoutMs);
  while (::flock(fd, (alone ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    held = errno == EWOULDBLOCK;
    if (!held || std::chrono::steady_clock::now() >= waitUntil) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return fd;
}

// Device and inode together identify a file; a file put in its place under the same name has
// another inode.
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

}  // namespace store_detail

ProfileStore::FileLock& ProfileStore::FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    // Leaving -1 behind keeps other's destructor from closing the descriptor now owned here.
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ProfileStore::FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tf

/*
 * Works out where the player's files, the settings and the game data live, creating nothing on the
 * way. The user folders come from an absolute XDG variable or else from HomeDir, which falls back
 * from $HOME to the password database to the working directory. FindDataDir walks its candidates
 * in order and tests only the installed one for a scene list.
 */
#include "platform/services/DataPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace tf {

namespace {

constexpr const char* kSceneListFile = "scenes.json";

// Unset, empty and relative values are ignored, as the XDG base directory rules ask.
const char* AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : nullptr;
}

std::filesystem::path HomeDir() {
  if (const char* home = AbsoluteEnv("HOME")) return home;
  // No usable $HOME (some service environments): ask the password database.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives 0 with `found` null, so both are tested. The text lies in
  // `buffer`, and the returned path copies it before the buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/')
    return found->pw_dir;
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::filesystem::path(".") : cwd;
}

}  // namespace

std::filesystem::path UserDataDir() {
  if (const char* dataHome = AbsoluteEnv("XDG_DATA_HOME")) return std::filesystem::path(dataHome) / "tetherfight";
  return HomeDir() / ".local" / "share" / "tetherfight";
}

std::filesystem::path DefaultProfilePath() { return UserDataDir() / "profile.db"; }

std::filesystem::path DefaultAnalyticsPath() { return UserDataDir() / "analytics.jsonl"; }

std::filesystem::path UserConfigDir() {
  if (const char* configHome = AbsoluteEnv("XDG_CONFIG_HOME")) return std::filesystem::path(configHome) / "tetherfight";
  return HomeDir() / ".config" / "tetherfight";
}

std::filesystem::path ExecutableDir() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : self.parent_path();
}

std::filesystem::path InstalledDataDir(const std::filesystem::path& executableDir) {
  // /usr/bin becomes /usr/share/tetherfight.
  return executableDir.parent_path() / "share" / "tetherfight";
}

std::filesystem::path FindDataDir(const std::filesystem::path& asked, const char* fromEnvironment,
                                  const std::filesystem::path& executableDir, const std::filesystem::path& buildTree) {
  if (!asked.empty()) return asked;
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  std::error_code ec;
  // An empty folder would turn into the relative "share/tetherfight" and be looked for in the
  // working directory.
  if (!executableDir.empty()) {
    std::filesystem::path installed = InstalledDataDir(executableDir);
    if (std::filesystem::is_regular_file(installed / kSceneListFile, ec)) return installed;
  }
  return buildTree;
}

}  // namespace tf

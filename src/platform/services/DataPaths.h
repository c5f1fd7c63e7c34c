#pragma once

#include <filesystem>

namespace tf {

// Where the player's files live: $XDG_DATA_HOME/tetherfight, else $HOME/.local/share/tetherfight.
std::filesystem::path UserDataDir();
std::filesystem::path DefaultProfilePath();    // UserDataDir()/"profile.db"
std::filesystem::path DefaultAnalyticsPath();  // UserDataDir()/"analytics.jsonl"
// Where the player's settings live: $XDG_CONFIG_HOME/tetherfight, else $HOME/.config/tetherfight.
std::filesystem::path UserConfigDir();

// The folder of the running executable (read from /proc/self/exe); empty when it cannot be read.
std::filesystem::path ExecutableDir();
// The installed data beside an executable in PREFIX/bin: PREFIX/share/tetherfight.
std::filesystem::path InstalledDataDir(const std::filesystem::path& executableDir);

// Where a run's data comes from, the first that is given or holds a scene list: the folder asked
// for on the command line, then $TETHERFIGHT_DATA (`fromEnvironment`, may be null), then the
// installed tree beside the executable, then the source tree the executable was built from. A
// folder asked for is taken as it is (a wrong one is then named by what fails to read it); when
// none holds a scene list the build tree's is returned, and its fault named the same way.
std::filesystem::path FindDataDir(const std::filesystem::path& asked, const char* fromEnvironment,
                                  const std::filesystem::path& executableDir, const std::filesystem::path& buildTree);

}  // namespace tf

#pragma once

#include <filesystem>

namespace tf {

// Where the player's files live: $XDG_DATA_HOME/tetherfight, else $HOME/.local/share/tetherfight.
std::filesystem::path UserDataDir();
std::filesystem::path DefaultProfilePath();    // UserDataDir()/"profile.db"
std::filesystem::path DefaultAnalyticsPath();  // UserDataDir()/"analytics.jsonl"

}  // namespace tf

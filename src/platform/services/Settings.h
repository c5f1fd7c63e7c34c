// The player's desktop settings, kept between runs in $XDG_CONFIG_HOME/tetherfight/settings.json:
// the window's size, place and full screen, the music and effects volumes, the language and the
// size of texts. The progress lives in the profile; these belong to the machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tf {

struct Settings {
  static constexpr int kSmallestWindow = 320, kLargestWindow = 8192;
  static constexpr int kSmallestTextScale = 100, kLargestTextScale = 150;  // percent

  int width = 1280, height = 720;  // the window's size when not in full screen
  std::optional<int> x, y;         // where it stood (none: centred)
  bool fullscreen = false;
  int musicVolume = 100;          // percent; 0 keeps the music silent in every run
  int effectsVolume = 100;        // percent; 0 keeps the effects silent in every run
  std::string language = "auto";  // "auto" (the system's), "en" or "ru"
  int textScale = 100;            // percent of the texts' size

  bool operator==(const Settings&) const = default;
};

// $XDG_CONFIG_HOME/tetherfight/settings.json (default ~/.config/tetherfight/settings.json).
std::filesystem::path DefaultSettingsPath();

struct SettingsRead {
  Settings settings;   // the file's, or the defaults
  std::string notice;  // empty, or a line for the player: what was wrong, where the file went
};
// Reads the settings file. None there gives the defaults without a word. A faulty one (not JSON,
// a value of the wrong kind or out of its range) gives the defaults too, and is moved aside to
// "settings.json.faulty-<time>" so that nothing of it is lost; the notice names the file, the
// fault and where the file went.
SettingsRead ReadSettings(const std::filesystem::path& file);
// Writes the settings whole: into a new file beside it, then renamed over it, so a reader finds
// the old file or the new one and never half of one. The folder is made when missing. False
// with `error` naming the file when it cannot be written.
bool WriteSettings(const std::filesystem::path& file, const Settings& settings, std::string& error);

// The settings of a run and who changed them last: the app writes them out and applies them
// (window, sound) when `Generation` moves on.
class SettingsState {
 public:
  const Settings& Get() const { return settings_; }
  void Set(const Settings& settings) {
    if (settings == settings_) return;
    settings_ = settings;
    ++generation_;
  }
  uint64_t Generation() const { return generation_; }

 private:
  Settings settings_;
  uint64_t generation_ = 0;
};

}  // namespace tf

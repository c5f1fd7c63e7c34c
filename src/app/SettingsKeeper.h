// Keeps the player's desktop settings for a run: read at the start (a faulty file named and
// moved aside, the defaults used), written whole whenever they change (a saving fault told
// once, the game going on), and applied where the run can: the sound's volumes, the window's
// place and full screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/sdl/WindowPlace.h"
#include "platform/services/Settings.h"

namespace tf {

class AppServices;
class AudioOutput;

class SettingsKeeper {
 public:
  // `file` empty: the run keeps the defaults in memory and writes nothing (headless runs).
  SettingsKeeper(AppServices& app, std::filesystem::path file);

  // What the start found wrong with the file; empty when nothing.
  const std::string& Notice() const { return notice_; }
  // The window a run opens with, as the settings keep it.
  sdl::WindowPlace Window() const;

  // Once a frame: applies a change to the sound and writes it out. Returns a line for the player
  // when saving failed (the first time) or works again.
  std::string Frame(AudioOutput* audio);
  // A change of the window's place since the window last heard of one, or none.
  std::optional<sdl::WindowPlace> WindowWanted();
  // The window closed here: kept for the next run.
  void WindowClosedAt(const sdl::WindowPlace& place);

 private:
  std::string Save();

  AppServices& app_;
  std::filesystem::path file_;
  std::string notice_;
  uint64_t saved_ = 0, applied_ = UINT64_MAX;
  sdl::WindowPlace windowKnown_;
  bool failing_ = false;
};

}  // namespace tf

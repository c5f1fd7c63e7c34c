// A recording played in a window: Space pauses, 1, 2 and 4 set the speed (recorded frames per
// window frame), Esc leaves; a line along the bottom says which.
#pragma once

#include <filesystem>
#include <string>

#include "app/Replay.h"
#include "platform/sdl/Window.h"

namespace tf {

class ReplayWindow {
 public:
  ReplayWindow(World& world, ReplayPlayer& player, std::filesystem::path file)
      : world_(world), player_(player), file_(std::move(file)) {}
  void Install(sdl::WindowOptions& w);
  // After the window closed: whether the playback reached the recorded end (to the log).
  void Report();
  // The bottom line in a language ("en" or "ru").
  std::string StatusLine(const std::string& lang) const;
  void Key(char key);
  int Speed() const { return speed_; }
  bool Paused() const { return paused_; }

 private:
  World& world_;
  ReplayPlayer& player_;
  std::filesystem::path file_;
  int speed_ = 1;
  bool paused_ = false;
  bool reported_ = false;
};

}  // namespace tf

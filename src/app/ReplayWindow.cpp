/*
 * Install hooks a recording's playback into the window's callbacks, so the window's loop drives
 * it: a frame steps the player, a key changes pause or speed, and the status text is built from
 * that same state. The callbacks capture this object, so it must outlive their use.
 */
#include "app/ReplayWindow.h"

#include <fmt/format.h>

#include "platform/base/Log.h"
#include "platform/services/AppServices.h"
#include "ui/Language.h"

namespace tf {

namespace {
constexpr char kEscape = 27;
}

void ReplayWindow::Install(sdl::WindowOptions& w) {
  w.runFrame = [this](World& world, float) {
    if (paused_) return;
    // At speed 4 a window frame takes up to four steps; testing Done before each one stops partway
    // when the recording ends.
    for (int i = 0; i < speed_ && !player_.Done(); ++i) player_.Step(world);
    if (player_.Done() && !reported_) Report();
  };
  w.onKey = [this](char key) { Key(key); };
  w.keyFocus = false;
  w.status = [this]() { return StatusLine(PlayerLanguage(world_)); };
}

void ReplayWindow::Key(char key) {
  if (key == ' ')
    paused_ = !paused_;
  else if (key == '1' || key == '2' || key == '4')
    speed_ = key - '0';
  else if (key == kEscape && world_.services().app)
    world_.services().app->Quit();
}

std::string ReplayWindow::StatusLine(const std::string& lang) const {
  const bool ru = lang == "ru";
  if (player_.Done()) return ru ? "Повтор окончен · Esc: выход" : "Replay over · Esc: leave";
  if (paused_)
    return ru ? "Повтор на паузе · Пробел: дальше · 1 2 4: скорость · Esc: выход"
              : "Replay paused · Space: play · 1 2 4: speed · Esc: leave";
  return ru ? fmt::format("Повтор ×{} · Пробел: пауза · 1 2 4: скорость · Esc: выход", speed_)
            : fmt::format("Replay ×{} · Space: pause · 1 2 4: speed · Esc: leave", speed_);
}

void ReplayWindow::Report() {
  if (reported_) return;
  reported_ = true;
  std::string how;
  player_.Matches(world_, how);
  LogLine(fmt::format("{}: {}", file_.string(), how));
}

}  // namespace tf

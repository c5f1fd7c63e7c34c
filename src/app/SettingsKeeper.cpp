/*
 * Settings changes are noticed by comparing generation numbers: saved_ holds the one last written
 * and applied_ the one last sent to the sound. The constructor loads the file before noting the
 * generation, so loading does not count as a change. The window's place is tracked apart in
 * windowKnown_, so a place the window itself reported is not handed back to it as a wish.
 */
#include "app/SettingsKeeper.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/draw/Render.h"
#include "platform/services/AppServices.h"

namespace tf {

namespace {

sdl::WindowPlace PlaceOf(const Settings& s) { return {s.width, s.height, s.x, s.y, s.fullscreen}; }

bool SamePlace(const sdl::WindowPlace& a, const sdl::WindowPlace& b) {
  return a.width == b.width && a.height == b.height && a.x == b.x && a.y == b.y && a.fullscreen == b.fullscreen;
}

}  // namespace

SettingsKeeper::SettingsKeeper(AppServices& app, std::filesystem::path file) : app_(app), file_(std::move(file)) {
  if (!file_.empty()) {
    SettingsRead read = ReadSettings(file_);
    notice_ = read.notice;
    if (!notice_.empty()) LogLine(notice_);
    app_.settings().Set(read.settings);
  }
  saved_ = app_.settings().Generation();
  windowKnown_ = PlaceOf(app_.settings().Get());
  // A first run (or one after a faulty file) writes the file out, so the player finds it where
  // the game says, and a folder it cannot be written to is told at the start.
  std::error_code ec;
  if (!file_.empty() && !std::filesystem::exists(file_, ec)) {
    if (std::string failed = Save(); !failed.empty()) notice_ += (notice_.empty() ? "" : " ") + failed;
  }
}

sdl::WindowPlace SettingsKeeper::Window() const { return PlaceOf(app_.settings().Get()); }

std::string SettingsKeeper::Frame(AudioOutput* audio) {
  const SettingsState& state = app_.settings();
  // applied_ starts at UINT64_MAX, so the first frame with sound sends the volumes; without sound
  // the change stays pending.
  if (audio && applied_ != state.Generation()) {
    audio->SetVolumes(state.Get().musicVolume / 100.0f, state.Get().effectsVolume / 100.0f);
    applied_ = state.Generation();
  }
  if (saved_ == state.Generation()) return "";
  // Marked before the attempt, so a failed write is not repeated every frame; the next change
  // tries again.
  saved_ = state.Generation();
  return Save();
}

std::optional<sdl::WindowPlace> SettingsKeeper::WindowWanted() {
  const sdl::WindowPlace wanted = PlaceOf(app_.settings().Get());
  if (SamePlace(wanted, windowKnown_)) return std::nullopt;
  windowKnown_ = wanted;
  return wanted;
}

void SettingsKeeper::WindowClosedAt(const sdl::WindowPlace& place) {
  Settings s = app_.settings().Get();
  s.fullscreen = place.fullscreen;
  // A full-screen place leaves the stored windowed size and position as they were.
  if (!place.fullscreen) {
    s.width = std::clamp(place.width, Settings::kSmallestWindow, Settings::kLargestWindow);
    s.height = std::clamp(place.height, Settings::kSmallestWindow, Settings::kLargestWindow);
    s.x = place.x;
    s.y = place.y;
  }
  windowKnown_ = PlaceOf(s);
  app_.settings().Set(s);
  // With no sound given, this only writes the file; Save has already logged any line that is
  // dropped here.
  Frame(nullptr);
}

std::string SettingsKeeper::Save() {
  if (file_.empty()) return "";
  std::string error;
  if (!WriteSettings(file_, app_.settings().Get(), error)) {
    if (failing_) return "";
    failing_ = true;
    error += " The game goes on with them this run.";
    LogLine(error);
    return error;
  }
  if (!failing_) return "";
  failing_ = false;
  std::string back = "The settings are saved again to " + file_.string() + ".";
  LogLine(back);
  return back;
}

}  // namespace tf

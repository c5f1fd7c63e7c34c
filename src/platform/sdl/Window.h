// The desktop window: SDL2 video, drawing, sound and input around the world's frame loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame/DrawList.h"
#include "platform/scene/World.h"
#include "platform/sdl/WindowPlace.h"

namespace tf::sdl {

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::optional<int> x, y;     // where the window opens (none: centred)
  std::filesystem::path icon;  // a PNG shown as the window's icon (empty: none)
  // Asked before each frame: a place to move the window to now (a settings change), or none.
  std::function<std::optional<WindowPlace>()> wantedPlace;
  // Told the window's last place as it closes (the settings keep it for the next run).
  std::function<void(const WindowPlace&)> closedAt;
  float fixedDt = 0;  // 0: real frame time
  int64_t maxFrames = -1;
  std::vector<std::pair<int64_t, std::filesystem::path>> screenshots;
  // Shown as a banner along the top of the window for its first seconds (empty: none).
  std::string notice;
  float noticeSeconds = 8;
  // Asked after each frame; a line it returns takes the banner's place and shows for
  // noticeSeconds (news while the game runs: saving failed, saving works again).
  std::function<std::string()> news;
  // Runs the world's frame with the frame time the window measured (default: World::Frame).
  // Recording and playback put themselves here.
  std::function<void(World&, float dt)> runFrame;
  // Keys the window does not use itself, as their printable character ('1', ' ', ...), after
  // the frame's input is read; a playback steers itself by them.
  std::function<void(char key)> onKey;
  // A line shown along the bottom of the window while it is not empty (a playback's state).
  std::function<std::string()> status;
  // Tab, the arrows and Enter (a gamepad's too) walk and press the controls (overlays/KeyFocus.h);
  // a playback, which takes its input from the recording, turns it off.
  bool keyFocus = true;
  // What each frame costs, for the render bench (sdl/FrameStats.h); empty: nothing written.
  std::filesystem::path frameStats;
};

// Runs frames in a window until it is closed or the app quits. `feedInput` is called before
// each frame (after the window's own input; scripted input wins); may be empty. Returns 0, or
// 1 when the window cannot be had or a screenshot cannot be written.
int RunWindow(World& world, const WindowOptions& options, const std::function<void(World&)>& feedInput);
// The same, ending by calling `ended` with that status. Natively before it returns; where the
// browser calls the frames (the page), it returns at once and `ended` follows the last frame.
void RunWindowThen(World& world, WindowOptions options, std::function<void(World&)> feedInput,
                   std::function<void(int)> ended);
// Headless: draws the world as the window would, on an offscreen software surface, and writes
// a PNG.
bool SaveScreenshot(World& world, const std::filesystem::path& png, int width, int height, std::string& error);
// Paints a draw list of plain shapes and texts (no sprites) with our own rasteriser, as headless
// screenshots are, and writes a PNG of `width` x `height` pixels (charts, reports).
bool SaveDrawingPng(const DrawList& list, int width, int height, const std::filesystem::path& png, std::string& error);
// Lays the window's own lines over a frame's list: `notice` as a banner along the top and
// `status` (a playback's state) along the bottom, above the strip the world keeps for the ad
// banner; an empty line shows nothing.
void AddWindowLines(DrawList& list, const World& world, Vec2 view, const std::string& notice,
                    const std::string& status);
// A usable video driver: DISPLAY or WAYLAND_DISPLAY is set and SDL video starts.
bool HasDisplay();

}  // namespace tf::sdl

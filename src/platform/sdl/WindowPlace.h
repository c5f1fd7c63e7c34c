// What the desktop keeps of a window between runs: where it stood, its size, full screen, and
// the icon it shows in the task bar.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace tf::sdl {

struct WindowPlace {
  int width = 1280, height = 720;  // the window's size when not in full screen
  std::optional<int> x, y;         // none: centred on the display
  bool fullscreen = false;
};

// The window's place now; while in full screen its windowed size and position are those of `kept`.
WindowPlace ReadPlace(SDL_Window* window, const WindowPlace& kept);
// Moves, sizes and puts the window in or out of full screen as `wanted` says.
void ApplyPlace(SDL_Window* window, const WindowPlace& wanted);
// Shows the PNG as the window's icon; false with `error` when it cannot be read.
bool SetWindowIcon(SDL_Window* window, const std::filesystem::path& png, std::string& error);
// A PNG's pixels as straight-alpha ARGB8888, with its size; empty when it cannot be read.
struct IconPixels {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};
IconPixels ReadIconPng(const std::filesystem::path& png, std::string& error);

}  // namespace tf::sdl

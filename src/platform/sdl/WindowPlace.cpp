/*
 * Carries a window's state between SDL and plain values: geometry is read into a WindowPlace and
 * applied from one, and a PNG is decoded by cairo and handed to SDL as the icon. Windowed geometry
 * is read or set only while the window is out of full screen, so the full-screen size never
 * replaces it.
 */
#include "platform/sdl/WindowPlace.h"

#include <SDL.h>
#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>

namespace tf::sdl {

WindowPlace ReadPlace(SDL_Window* window, const WindowPlace& kept) {
  WindowPlace place = kept;
  place.fullscreen = (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  if (place.fullscreen) return place;
  int x = 0, y = 0;
  SDL_GetWindowSize(window, &place.width, &place.height);
  SDL_GetWindowPosition(window, &x, &y);
  place.x = x;
  place.y = y;
  return place;
}

// Leaves full screen before sizing, so the size and position land on the windowed window. When
// full screen is wanted, the size and position in `wanted` are not applied.
void ApplyPlace(SDL_Window* window, const WindowPlace& wanted) {
  const bool now = (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  if (now && !wanted.fullscreen) SDL_SetWindowFullscreen(window, 0);
  if (!wanted.fullscreen) {
    SDL_SetWindowSize(window, wanted.width, wanted.height);
    // A position needs both coordinates; with only one set, the window is centred.
    if (wanted.x && wanted.y)
      SDL_SetWindowPosition(window, *wanted.x, *wanted.y);
    else
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  if (!now && wanted.fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

IconPixels ReadIconPng(const std::filesystem::path& png, std::string& error) {
  IconPixels icon;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    error =
        fmt::format("cannot read the icon {}: {}", png.string(), cairo_status_to_string(cairo_surface_status(surface)));
    cairo_surface_destroy(surface);
    return icon;
  }
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  icon.width = w;
  icon.height = h;
  icon.pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      // Without an alpha channel cairo leaves the top byte undefined, so it is forced to opaque.
      uint32_t p = alpha ? row[x] : (row[x] | 0xff000000u);
      // cairo keeps premultiplied colour; the window's icon wants it straight.
      const uint32_t a = p >> 24;
      // Zero alpha would divide by zero, and at 255 both forms are equal, so both skip the
      // conversion.
      if (a != 0 && a != 255) {
        // With alpha 128, a stored 64 becomes 64 * 255 / 128 = 127; the cap keeps a channel larger
        // than its alpha from spilling into the next one.
        auto straight = [a](uint32_t c) { return std::min(255u, c * 255 / a); };
        p = (a << 24) | (straight((p >> 16) & 0xff) << 16) | (straight((p >> 8) & 0xff) << 8) | straight(p & 0xff);
      }
      icon.pixels[static_cast<size_t>(y) * w + x] = p;
    }
  }
  cairo_surface_destroy(surface);
  return icon;
}

bool SetWindowIcon(SDL_Window* window, const std::filesystem::path& png, std::string& error) {
  IconPixels icon = ReadIconPng(png, error);
  if (icon.pixels.empty()) return false;
  // The surface borrows the pixels of `icon` rather than copying them, so `icon` must outlive it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = fmt::format("cannot make the window's icon: {}", SDL_GetError());
    return false;
  }
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace tf::sdl

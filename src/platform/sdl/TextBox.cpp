#include "platform/sdl/TextBox.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/sdl/Fonts.h"

namespace tf::sdl {

namespace {

constexpr int kMinFontPixels = 4, kMaxFontPixels = 400;
constexpr float kDegreesTurned = 0.5f;  // a text turned more than this has no upright box

// The fonts open so far, by line height and weight: open until the program ends, shared by every
// painter and every measure.
struct Fonts {
  std::mutex lock;
  bool started = false;
  bool missing = false;
  std::map<std::pair<int, bool>, TTF_Font*> open;
  std::unordered_map<std::string, Vec2> sizes;
  ~Fonts() {
    for (auto& [_, font] : open)
      if (font) TTF_CloseFont(font);
    if (started) TTF_Quit();
  }
};

Fonts& TheFonts() {
  static Fonts fonts;
  return fonts;
}

TTF_Font* OpenFont(Fonts& f, int pixels, bool bold) {
  auto key = std::make_pair(pixels, bold);
  if (auto it = f.open.find(key); it != f.open.end()) return it->second;
  if (!f.started) {
    if (TTF_Init() != 0) {
      LogOnce("ttf init", fmt::format("text cannot be drawn: {}", TTF_GetError()));
      return f.open[key] = nullptr;
    }
    f.started = true;
  }
  // A line of DejaVu Sans is about 1.16 em tall; `pixels` is the line height wanted.
  int points = std::max(1, static_cast<int>(std::lround(pixels / 1.164)));
  const FontFiles& files = CurrentFonts();
  TTF_Font* font = nullptr;
  if (bold && !files.bold.empty()) font = TTF_OpenFont(files.bold.c_str(), points);
  if (!font && !files.regular.empty()) font = TTF_OpenFont(files.regular.c_str(), points);
  // Full hinting squares small bold letters off into slabs; light hinting keeps them round,
  // and its subpixel form keeps the last letter of a line inside the line's measured width.
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
  if (!font && !f.missing) {
    f.missing = true;
    LogLine(files.regular.empty()
                ? fmt::format("text cannot be drawn: {}", files.notice)
                : fmt::format("text cannot be drawn: {} ({})", files.regular.string(), TTF_GetError()));
  }
  return f.open[key] = font;
}

}  // namespace

int TextPixels(float fontPixels) {
  return std::clamp(static_cast<int>(std::lround(fontPixels)), kMinFontPixels, kMaxFontPixels);
}

TTF_Font* GameFont(int pixels, bool bold) {
  Fonts& f = TheFonts();
  std::lock_guard<std::mutex> hold(f.lock);
  return OpenFont(f, pixels, bold);
}

Vec2 TextBlockSize(const std::string& text, int pixels, bool bold, int wrapWidth) {
  if (text.empty()) return {0, 0};
  Fonts& f = TheFonts();
  std::lock_guard<std::mutex> hold(f.lock);
  std::string key = fmt::format("{}|{}|{}|{}", pixels, bold, wrapWidth, text);
  if (auto it = f.sizes.find(key); it != f.sizes.end()) return it->second;
  TTF_Font* font = OpenFont(f, pixels, bold);
  Vec2 size{0, 0};
  if (font) {
    // The painter renders wrapped and broken lines as one block; a single line measures the same
    // without rendering.
    if (wrapWidth > 0 || text.find('\n') != std::string::npos) {
      if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                          static_cast<Uint32>(std::max(0, wrapWidth)))) {
        size = {static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_FreeSurface(s);
      }
    } else {
      int w = 0, h = 0;
      if (TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0) size = {static_cast<float>(w), static_cast<float>(h)};
    }
  }
  return f.sizes[key] = size;
}

std::optional<ViewRect> TextItemRect(const DrawItem& it) {
  if (it.kind != DrawItem::Kind::Text || it.text.empty() || std::abs(it.angle) > kDegreesTurned) return std::nullopt;
  Vec2 size =
      TextBlockSize(it.text, TextPixels(it.fontPixels), it.bold, static_cast<int>(std::max(0.0f, it.wrapWidth)));
  if (size.x <= 0 || size.y <= 0) return std::nullopt;
  float x0 = it.align < 0 ? 0 : it.align > 0 ? -size.x : -size.x / 2;
  return ViewRect{it.corners[0].x + x0, it.corners[0].y - size.y / 2, size.x, size.y};
}

}  // namespace tf::sdl

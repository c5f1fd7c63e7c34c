// Paints a frame's draw list with an SDL renderer: sprites rasterised from the catalogue with
// cairo (cached by sprite and pixel size), text with SDL2_ttf (cached by string and size).
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/DrawList.h"
#include "platform/core/SpriteCatalog.h"

namespace tf::sdl {

// Anti-aliased pixels of a sprite drawn into w x h, as straight-alpha ARGB8888 (for tests and
// for the painter's textures).
std::vector<uint32_t> RasterizeSprite(const SpriteDef& def, int w, int h);

// The texture size used for a sprite of this many pixels on screen: sizes are rounded up to a
// power of two so a sprite growing or shrinking reuses a few rasters.
int SizeBucket(float pixelSize);

class Painter {
 public:
  // The renderer and the catalogue outlive the painter.
  Painter(SDL_Renderer* renderer, const SpriteCatalog& catalog);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void Paint(const DrawList& list);

  size_t CachedSprites() const { return sprites_.size(); }
  size_t CachedTexts() const { return texts_.size(); }

 private:
  struct SpriteTex {
    SDL_Texture* texture = nullptr;
  };
  struct TextTex {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  SDL_Texture* SpriteTexture(const std::string& name, float pixelSize);
  TTF_Font* Font(int pixels, bool bold);
  const TextTex* TextTexture(const std::string& text, int pixels, bool bold, int align, int wrap);
  void DrawText(const DrawItem& item);
  void Flush();
  void Evict();

  SDL_Renderer* renderer_;
  const SpriteCatalog& catalog_;
  bool ttfStarted_ = false;
  bool fontMissing_ = false;
  std::map<std::pair<std::string, int>, SpriteTex> sprites_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::unordered_map<std::string, TextTex> texts_;
  std::set<std::string> reportedMissing_;
  uint64_t frame_ = 0;
  // The batch of quads that share one texture, sent in one geometry call.
  SDL_Texture* batchTexture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace tf::sdl

// Paints a frame's draw list: sprites rasterised from the catalogue with cairo (cached by
// sprite and pixel size), text with SDL2_ttf in the game's font (TextBox.h; cached by string
// and size). What it paints on is a PaintTarget: the window's SDL renderer, or the software
// target of headless screenshots; both get the same textured quads, so both show the same
// picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw/SpriteCatalog.h"
#include "platform/frame/DrawList.h"

namespace tf::sdl {

using TextureHandle = uintptr_t;  // 0: none (a solid colour)

class PaintTarget {
 public:
  virtual ~PaintTarget() = default;
  // A texture of w x h straight-alpha ARGB8888 pixels; 0 when it cannot be made.
  virtual TextureHandle CreateTexture(int w, int h, const uint32_t* pixels) = 0;
  virtual void DestroyTexture(TextureHandle texture) = 0;
  // Opaque colour over the whole target, whatever the clip.
  virtual void Clear(Color c) = 0;
  // Opaque colour over a rectangle.
  virtual void Fill(const ViewRect& r, Color c) = 0;
  // Later drawing stays inside `r` (none: the whole target).
  virtual void SetClip(const ViewRect* r) = 0;
  // The texture (its part left of uMax) stretched over four corners, top left, top right,
  // bottom right, bottom left, multiplied by `color`; blended over what is there.
  virtual void Quad(TextureHandle texture, const std::array<Vec2, 4>& corners, float uMax, Color color) = 0;
  // Sends what is batched.
  virtual void Flush() {}
};

// Anti-aliased pixels of a sprite drawn into w x h, as straight-alpha ARGB8888.
std::vector<uint32_t> RasterizeSprite(const SpriteDef& def, int w, int h);

// The texture size used for a sprite of this many pixels on screen: sizes are rounded up to a
// few fixed steps so a sprite growing or shrinking reuses a few rasters.
int SizeBucket(float pixelSize);

class Painter {
 public:
  // The target and the catalogue outlive the painter.
  Painter(PaintTarget& target, const SpriteCatalog& catalog);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void Paint(const DrawList& list);

  size_t CachedSprites() const { return spriteRasters_; }
  size_t CachedTexts() const { return texts_.size(); }

 private:
  struct TextTex {
    TextureHandle texture = 0;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  TextureHandle SpriteTexture(const std::string& name, float pixelSize);
  const TextTex* TextTexture(const std::string& text, int pixels, bool bold, int align, int wrap);
  void DrawText(const DrawItem& item);
  void Evict();

  PaintTarget& target_;
  const SpriteCatalog& catalog_;
  // Rasters by sprite name: each size made so far and its texture.
  std::unordered_map<std::string, std::vector<std::pair<int, TextureHandle>>> sprites_;
  size_t spriteRasters_ = 0;
  std::unordered_map<std::string, TextTex> texts_;
  uint64_t frame_ = 0;
};

}  // namespace tf::sdl

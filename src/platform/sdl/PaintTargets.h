// The two things a Painter paints on: a window's SDL renderer (usually the graphics card), and
// a plain pixel buffer for headless screenshots, drawn by our own rasteriser (SDL's software
// renderer blends pixel by pixel through generic code and is several times slower).
#pragma once

#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/sdl/Painter.h"

namespace tf::sdl {

class RendererTarget final : public PaintTarget {
 public:
  explicit RendererTarget(SDL_Renderer* renderer);
  TextureHandle CreateTexture(int w, int h, const uint32_t* pixels) override;
  void DestroyTexture(TextureHandle texture) override;
  void Clear(Color c) override;
  void Fill(const ViewRect& r, Color c) override;
  void SetClip(const ViewRect* r) override;
  void Quad(TextureHandle texture, const std::array<Vec2, 4>& corners, float uMax, Color color) override;
  void Flush() override;

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* batchTexture_ = nullptr;  // quads of one texture go in one call
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

// Pixels in memory: opaque ARGB8888, row after row.
class SoftwareTarget final : public PaintTarget {
 public:
  SoftwareTarget(int width, int height);
  ~SoftwareTarget() override;
  TextureHandle CreateTexture(int w, int h, const uint32_t* pixels) override;
  void DestroyTexture(TextureHandle texture) override;
  void Clear(Color c) override;
  void Fill(const ViewRect& r, Color c) override;
  void SetClip(const ViewRect* r) override;
  void Quad(TextureHandle texture, const std::array<Vec2, 4>& corners, float uMax, Color color) override;

  // A new size; the picture is cleared, textures are kept.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t* Pixels() { return pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.data(); }

 private:
  struct Texture {
    int w = 0, h = 0;
    std::vector<uint32_t> premultiplied;
  };
  int width_, height_;
  std::vector<uint32_t> pixels_;
  SDL_Surface* surface_ = nullptr;  // over pixels_
  int clipX0_ = 0, clipY0_ = 0, clipX1_, clipY1_;  // half-open pixel bounds
  std::vector<std::unique_ptr<Texture>> textures_;  // a handle is an index plus one
  std::vector<size_t> freeTextures_;
};

}  // namespace tf::sdl

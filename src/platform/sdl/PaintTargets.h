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

// Pixels in memory: opaque ARGB8888, row after row. Drawing is recorded and done at Flush (or
// when the pixels are read), one band of rows at a time, so the rows being blended stay in the
// processor's cache instead of travelling to memory and back for every shape.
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
  void Flush() override;

  // A new size; the picture is cleared, textures are kept.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The finished picture: what is recorded is drawn first.
  uint32_t* Pixels() {
    Draw();
    return pixels_.data();
  }
  const uint32_t* Pixels() const {
    Draw();
    return pixels_.data();
  }

 private:
  struct Texture {
    int w = 0, h = 0;
    std::vector<uint32_t> premultiplied;
  };
  // One recorded drawing operation, already clipped, with everything that does not depend on
  // the row worked out.
  struct Job {
    int x0, y0, x1, y1;  // half-open pixel bounds
    uint32_t fill = 0;   // a rectangle of this opaque colour, when no quad
    bool quad = false;
    Vec2 c0, e1, e2;
    float det, dsdx, dtdx;
    const uint32_t* texels;  // none: a solid colour
    int texW, maxU, maxV;
    float tw, th;
    uint32_t ma, mr, mg, mb;  // colour factors, 0..256
    uint32_t sa, sr, sg, sb;  // the solid colour, premultiplied
  };
  // Draws what is recorded; the picture is finished when it is first looked at, so drawing
  // changes only what `mutable` marks.
  void Draw() const;
  void FillRows(const Job& job, int ya, int yb) const;
  void QuadRows(const Job& job, int ya, int yb) const;

  int width_, height_;
  mutable std::vector<uint32_t> pixels_;
  int clipX0_ = 0, clipY0_ = 0, clipX1_, clipY1_;   // half-open pixel bounds
  std::vector<std::unique_ptr<Texture>> textures_;  // a handle is an index plus one
  std::vector<size_t> freeTextures_;
  mutable std::vector<Job> jobs_;  // recorded since the last Flush; kept for its capacity
};

}  // namespace tf::sdl

#include "platform/sdl/PaintTargets.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tf::sdl {

namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
uint32_t Opaque(Color c) { return 0xff000000u | (Byte(c.r) << 16) | (Byte(c.g) << 8) | Byte(c.b); }

// A premultiplied source over an opaque destination pixel: red and blue are scaled together
// in one multiply. With a premultiplied source no channel can pass 255.
inline void Blend(uint32_t& d, uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  if (a >= 255) {
    d = 0xff000000u | (r << 16) | (g << 8) | b;
    return;
  }
  const uint32_t keep = 256 - a;
  const uint32_t rb = (((d & 0xff00ffu) * keep) >> 8) & 0xff00ffu;
  const uint32_t gg = (((d & 0x00ff00u) * keep) >> 8) & 0x00ff00u;
  d = 0xff000000u | (rb + ((r << 16) | b)) | (gg + (g << 8));
}

struct Sampler {
  const uint32_t* texels;
  int w, maxU, maxV;
  uint32_t ma, mr, mg, mb;  // colour factors, 0..256
};

inline uint32_t Texel(const Sampler& sm, int32_t fu, int32_t fv) {
  int u = std::min(std::max(fu >> 16, 0), sm.maxU), v = std::min(std::max(fv >> 16, 0), sm.maxV);
  return sm.texels[v * sm.w + u];
}

inline void BlendTexel(const Sampler& sm, uint32_t& d, uint32_t p) {
  const uint32_t ta = p >> 24;
  if (ta == 0) return;  // much of a round shape's square is clear
  Blend(d, ta * sm.ma >> 8, ((p >> 16) & 0xff) * sm.mr >> 8, ((p >> 8) & 0xff) * sm.mg >> 8, (p & 0xff) * sm.mb >> 8);
}

// One row of a textured quad: `n` pixels from `out`, texel coordinates (16.16 fixed point)
// stepping by (du, dv). Four pixels at a time where the processor allows: the same sums as
// BlendTexel, lane by lane.
void TexturedSpan(const Sampler sm, uint32_t* out, int n, int32_t fu, int32_t fv, int32_t du, int32_t dv) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto f = [](uint32_t v) { return static_cast<short>(v); };
  const __m128i mod = _mm_set_epi16(f(sm.ma), f(sm.mr), f(sm.mg), f(sm.mb), f(sm.ma), f(sm.mr), f(sm.mg), f(sm.mb));
  const __m128i full = _mm_set1_epi16(256);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
  for (; i + 4 <= n; i += 4) {
    alignas(16) uint32_t t[4];
    for (int k = 0; k < 4; ++k, fu += du, fv += dv) t[k] = Texel(sm, fu, fv);
    if (((t[0] | t[1] | t[2] | t[3]) >> 24) == 0) continue;
    const __m128i src = _mm_load_si128(reinterpret_cast<const __m128i*>(t));
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
    __m128i slo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), mod), 8);
    __m128i shi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), mod), 8);
    const __m128i klo = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xff), 0xff));
    const __m128i khi = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xff), 0xff));
    slo = _mm_add_epi16(slo, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), klo), 8));
    shi = _mm_add_epi16(shi, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), khi), 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(slo, shi), opaque));
  }
#endif
  for (; i < n; ++i, fu += du, fv += dv) BlendTexel(sm, out[i], Texel(sm, fu, fv));
}

SDL_Rect PixelRect(const ViewRect& r) {
  int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// --- the SDL renderer -----------------------------------------------------------------

RendererTarget::RendererTarget(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

TextureHandle RendererTarget::CreateTexture(int w, int h, const uint32_t* pixels) {
  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!tex) return 0;
  SDL_UpdateTexture(tex, nullptr, pixels, w * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return reinterpret_cast<TextureHandle>(tex);
}

void RendererTarget::DestroyTexture(TextureHandle texture) {
  Flush();
  SDL_DestroyTexture(reinterpret_cast<SDL_Texture*>(texture));
}

void RendererTarget::Clear(Color c) {
  Flush();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
  SDL_RenderClear(renderer_);
}

void RendererTarget::Fill(const ViewRect& r, Color c) {
  Flush();
  SDL_Rect rect = PixelRect(r);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
  SDL_RenderFillRect(renderer_, &rect);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void RendererTarget::SetClip(const ViewRect* r) {
  Flush();
  if (!r) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_Rect rect = PixelRect(*r);
  SDL_RenderSetClipRect(renderer_, &rect);
}

void RendererTarget::Quad(TextureHandle texture, const std::array<Vec2, 4>& corners, float uMax, Color color) {
  auto* tex = reinterpret_cast<SDL_Texture*>(texture);
  if (tex != batchTexture_) {
    Flush();
    batchTexture_ = tex;
  }
  SDL_Color col{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
  int base = static_cast<int>(vertices_.size());
  const float u[4] = {0, uMax, uMax, 0};
  const float v[4] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k)
    vertices_.push_back(SDL_Vertex{SDL_FPoint{corners[k].x, corners[k].y}, col, SDL_FPoint{u[k], v[k]}});
  for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
}

void RendererTarget::Flush() {
  if (vertices_.empty()) return;
  SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

// --- pixels in memory -----------------------------------------------------------------

SoftwareTarget::SoftwareTarget(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0xff000000u),
      clipX1_(width), clipY1_(height) {
  // Only for SDL's filling, which is faster than a plain loop.
  surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
}

SoftwareTarget::~SoftwareTarget() { SDL_FreeSurface(surface_); }

void SoftwareTarget::Resize(int width, int height) {
  SDL_FreeSurface(surface_);
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * height, 0xff000000u);
  surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  SetClip(nullptr);
}

TextureHandle SoftwareTarget::CreateTexture(int w, int h, const uint32_t* pixels) {
  auto t = std::make_unique<Texture>();
  t->w = w;
  t->h = h;
  t->premultiplied.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < t->premultiplied.size(); ++i) {
    uint32_t p = pixels[i], a = p >> 24;
    uint32_t r = ((p >> 16) & 0xff) * a / 255, g = ((p >> 8) & 0xff) * a / 255, b = (p & 0xff) * a / 255;
    t->premultiplied[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  size_t slot;
  if (!freeTextures_.empty()) {
    slot = freeTextures_.back();
    freeTextures_.pop_back();
    textures_[slot] = std::move(t);
  } else {
    slot = textures_.size();
    textures_.push_back(std::move(t));
  }
  return slot + 1;
}

void SoftwareTarget::DestroyTexture(TextureHandle texture) {
  if (texture == 0 || texture > textures_.size() || !textures_[texture - 1]) return;
  textures_[texture - 1].reset();
  freeTextures_.push_back(texture - 1);
}

void SoftwareTarget::Clear(Color c) { SDL_FillRect(surface_, nullptr, Opaque(c)); }

void SoftwareTarget::Fill(const ViewRect& r, Color c) {
  SDL_Rect p = PixelRect(r);
  SDL_FillRect(surface_, &p, Opaque(c));
}

void SoftwareTarget::SetClip(const ViewRect* r) {
  if (!r) {
    clipX0_ = clipY0_ = 0;
    clipX1_ = width_;
    clipY1_ = height_;
    return;
  }
  SDL_Rect p = PixelRect(*r);
  clipX0_ = std::clamp(p.x, 0, width_);
  clipY0_ = std::clamp(p.y, 0, height_);
  clipX1_ = std::clamp(p.x + p.w, clipX0_, width_);
  clipY1_ = std::clamp(p.y + p.h, clipY0_, height_);
}

// Every quad the painter sends is a parallelogram (the image of a rectangle under the
// object's transform), so each pixel centre maps back to picture coordinates (s, t) in
// [0, 1] by one inverse: s and t change by a constant step along a row.
void SoftwareTarget::Quad(TextureHandle texture, const std::array<Vec2, 4>& c, float uMax, Color color) {
  const Texture* tex = texture && texture <= textures_.size() ? textures_[texture - 1].get() : nullptr;
  if (texture && !tex) return;
  Vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
  float det = e1.x * e2.y - e1.y * e2.x;
  if (std::abs(det) < 1e-6f) return;
  const float dsdx = e2.y / det, dtdx = -e1.y / det;
  float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  int y0 = std::max(clipY0_, static_cast<int>(std::floor(minY))), y1 = std::min(clipY1_, static_cast<int>(std::ceil(maxY)));
  int bx0 = std::max(clipX0_, static_cast<int>(std::floor(minX))), bx1 = std::min(clipX1_, static_cast<int>(std::ceil(maxX)));
  if (y0 >= y1 || bx0 >= bx1) return;

  // The colour as 0..256 factors, alpha folded into each channel (texels are premultiplied).
  auto factor = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256)); };
  const uint32_t ma = factor(color.a);
  if (ma == 0) return;
  const uint32_t mr = factor(color.r) * ma >> 8, mg = factor(color.g) * ma >> 8, mb = factor(color.b) * ma >> 8;
  const float tw = tex ? tex->w * std::clamp(uMax, 0.0f, 1.0f) : 0, th = tex ? static_cast<float>(tex->h) : 0;
  const int maxU = tex ? tex->w - 1 : 0, maxV = tex ? tex->h - 1 : 0;
  const uint32_t* texels = tex ? tex->premultiplied.data() : nullptr;
  const int texW = tex ? tex->w : 0;
  // A solid colour, premultiplied once.
  const uint32_t sa = std::min<uint32_t>(255, ma * 255 >> 8);
  const uint32_t sr = std::min(sa, mr * 255 >> 8), sg = std::min(sa, mg * 255 >> 8), sb = std::min(sa, mb * 255 >> 8);

  for (int y = y0; y < y1; ++y) {
    float py = y + 0.5f - c[0].y;
    float px0 = bx0 + 0.5f - c[0].x;
    float s0 = (px0 * e2.y - py * e2.x) / det, t0 = (e1.x * py - e1.y * px0) / det;
    // The columns where both s and t lie in [0, 1].
    float lo = 0, hi = static_cast<float>(bx1 - bx0);
    auto limit = [&](float v0, float dv) {
      if (std::abs(dv) < 1e-12f) {
        if (v0 < 0 || v0 > 1) hi = -1;
        return;
      }
      float a = (0 - v0) / dv, b = (1 - v0) / dv;
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a);
      hi = std::min(hi, b);
    };
    limit(s0, dsdx);
    limit(t0, dtdx);
    if (hi < lo) continue;
    int xs = bx0 + static_cast<int>(std::ceil(lo - 1e-4f)), xe = bx0 + static_cast<int>(std::floor(hi + 1e-4f));
    xs = std::max(xs, bx0);
    xe = std::min(xe, bx1 - 1);
    uint32_t* row = &pixels_[static_cast<size_t>(y) * width_];
    float s = s0 + (xs - bx0) * dsdx, t = t0 + (xs - bx0) * dtdx;
    if (!texels) {
      for (int x = xs; x <= xe; ++x) Blend(row[x], sa, sr, sg, sb);
      continue;
    }
    // Texel coordinates in 16.16 fixed point, stepping along the row.
    TexturedSpan({texels, texW, maxU, maxV, ma, mr, mg, mb}, row + xs, xe - xs + 1, static_cast<int32_t>(s * tw * 65536),
                 static_cast<int32_t>(t * th * 65536), static_cast<int32_t>(dsdx * tw * 65536),
                 static_cast<int32_t>(dtdx * th * 65536));
  }
}

}  // namespace tf::sdl

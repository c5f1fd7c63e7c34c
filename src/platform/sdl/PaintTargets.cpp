/*
 * Draws filled rectangles and tinted quads, textured or plain, by two routes: through an SDL
 * renderer, or into an array of ARGB pixels on the processor. The first gathers quads that share a
 * texture and hands them to SDL when the texture or other state changes. The second records jobs
 * and later replays them, in order, over one horizontal band of the picture at a time. There each
 * quad is solved row by row for the columns it covers, and its textured rows go to an AVX2, SSE2
 * or plain loop. On both routes drawing is deferred, so Flush must come before the result is used.
 */
#include "platform/sdl/PaintTargets.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tf::sdl {

namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
// The colour's own alpha is ignored: the result has alpha 255 whatever c.a holds.
uint32_t Opaque(Color c) { return 0xff000000u | (Byte(c.r) << 16) | (Byte(c.g) << 8) | Byte(c.b); }

// A premultiplied source over an opaque destination pixel: red and blue are scaled together
// in one multiply. With a premultiplied source no channel can pass 255.
inline void Blend(uint32_t& d, uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  // The sums below would give the same pixel: with a = 255, keep is 1 and every old channel shifts
  // down to 0. The shortcut just spares reading the destination.
  if (a >= 255) {
    d = 0xff000000u | (r << 16) | (g << 8) | b;
    return;
  }
  // 256 - a rather than 255 - a lets a shift by 8 stand for the division, and a = 0 leaves the
  // pixel exactly as it was. With a = 128, an old channel of 200 keeps 200 * 128 >> 8 = 100, to
  // which the source channel is added.
  const uint32_t keep = 256 - a;
  // Red and blue sit 16 bits apart, so their products cannot run into each other, and even
  // 0xff00ff * 256 fits in 32 bits. The mask then drops red's fraction, which the shift leaves in
  // green's place.
  const uint32_t rb = (((d & 0xff00ffu) * keep) >> 8) & 0xff00ffu;
  const uint32_t gg = (((d & 0x00ff00u) * keep) >> 8) & 0x00ff00u;
  d = 0xff000000u | (rb + ((r << 16) | b)) | (gg + (g << 8));
}

struct Sampler {
  const uint32_t* texels;
  // w is the distance between rows in texels; maxU and maxV are the last valid column and row, so
  // clamping to them keeps a read inside the texture.
  int w, maxU, maxV;
  // mr, mg and mb already contain ma, because the texels are premultiplied: fading a quad has to
  // dim its colour channels along with its alpha.
  uint32_t ma, mr, mg, mb;  // colour factors, 0..256
};

// One row of a textured quad: `n` pixels from `out`, the first at texel coordinates (fu, fv)
// in 16.16 fixed point.
struct TexturedRow {
  uint32_t* out;
  int n;
  int32_t fu, fv;
};

inline uint32_t Texel(const Sampler& sm, int32_t fu, int32_t fv) {
  // The shift rounds toward minus infinity, so a coordinate just below zero becomes -1 and is
  // clamped to 0, the edge texel.
  int u = std::min(std::max(fu >> 16, 0), sm.maxU), v = std::min(std::max(fv >> 16, 0), sm.maxV);
  return sm.texels[v * sm.w + u];
}

inline void BlendTexel(const Sampler& sm, uint32_t& d, uint32_t p) {
  const uint32_t ta = p >> 24;
  if (ta == 0) return;  // much of a round shape's square is clear
  // A factor of 256 leaves a channel unchanged (255 * 256 >> 8 = 255), so an untinted opaque texel
  // reaches Blend with alpha 255 and takes its shortcut.
  Blend(d, ta * sm.ma >> 8, ((p >> 16) & 0xff) * sm.mr >> 8, ((p >> 8) & 0xff) * sm.mg >> 8, (p & 0xff) * sm.mb >> 8);
}

// The vector versions below work out texel indices v * w + u with one multiply-add of (u, v)
// packed as 16-bit halves, so they need textures narrower and shorter than this.
constexpr int kPackedTexels = 32768;

#if defined(__x86_64__)
// Rows of a quad eight pixels at a time, on processors with AVX2 (looked up when the program
// starts): the same sums as Texel and BlendTexel, lane by lane.
__attribute__((target("avx2"))) void TexturedRowsAvx2(const Sampler& sm, const TexturedRow* rows, int count, int32_t du,
                                                      int32_t dv) {
  const auto f = [](uint32_t v) { return static_cast<short>(v); };
  // The set intrinsic takes the highest lane first, so a, r, g, b here lines up with the bytes of
  // an ARGB pixel, blue lowest. A product is at most 255 * 256 = 65280, which fits an unsigned
  // 16-bit lane; hence the logical shifts further down.
  const __m256i mod = _mm256_set_epi16(f(sm.ma), f(sm.mr), f(sm.mg), f(sm.mb), f(sm.ma), f(sm.mr), f(sm.mg), f(sm.mb),
                                       f(sm.ma), f(sm.mr), f(sm.mg), f(sm.mb), f(sm.ma), f(sm.mr), f(sm.mg), f(sm.mb));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(256);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  const __m256i maxU = _mm256_set1_epi32(sm.maxU), maxV = _mm256_set1_epi32(sm.maxV);
  // Width in the high half and 1 in the low half: multiply-add with (v, u) then yields v * w + u.
  // The halves are signed 16-bit, which is where the kPackedTexels limit comes from.
  const __m256i pitch = _mm256_set1_epi32(static_cast<int>((static_cast<uint32_t>(sm.w) << 16) | 1u));
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i laneU = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du));
  const __m256i laneV = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dv));
  // Multiplied as unsigned, so a large step wraps instead of overflowing a signed integer.
  const __m256i du8 = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(du) * 8u));
  const __m256i dv8 = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dv) * 8u));
  // A texel of full alpha covers the pixel whenever the colour is opaque too.
  const bool solidTint = sm.ma >= 256;
  const uint32_t* texels = sm.texels;
  for (const TexturedRow* row = rows; row != rows + count; ++row) {
    uint32_t* const out = row->out;
    const int n = row->n;
    __m256i vu = _mm256_add_epi32(_mm256_set1_epi32(row->fu), laneU);
    __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(row->fv), laneV);
    for (int i = 0; i < n; i += 8) {
      // Each lane is clamped here, so unlike InsideSpan this loop accepts rows whose ends fall
      // just outside the texture.
      const __m256i u = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(vu, 16), zero), maxU);
      const __m256i v = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(vv, 16), zero), maxV);
      // Advanced before any of the `continue`s below, so a skipped group of eight still moves the
      // coordinates on.
      vu = _mm256_add_epi32(vu, du8);
      vv = _mm256_add_epi32(vv, dv8);
      __m256i idx = _mm256_madd_epi16(_mm256_or_si256(_mm256_slli_epi32(v, 16), u), pitch);
      // The last few pixels of a row: lanes past its end read texel 0, count as clear and are
      // neither read nor written.
      const bool tail = n - i < 8;
      // All ones in the lanes that belong to the row: with three pixels left, 3 > lane holds for
      // lanes 0, 1 and 2.
      const __m256i inRow = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
      if (tail) idx = _mm256_and_si256(idx, inRow);
      // Loads one by one beat the gather instruction on some processors.
      alignas(32) uint32_t ix[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(ix), idx);
      __m256i src = _mm256_setr_epi32(static_cast<int>(texels[ix[0]]), static_cast<int>(texels[ix[1]]),
                                      static_cast<int>(texels[ix[2]]), static_cast<int>(texels[ix[3]]),
                                      static_cast<int>(texels[ix[4]]), static_cast<int>(texels[ix[5]]),
                                      static_cast<int>(texels[ix[6]]), static_cast<int>(texels[ix[7]]));
      if (tail) src = _mm256_and_si256(src, inRow);
      if (_mm256_testz_si256(src, opaque)) continue;  // much of a round shape's square is clear
      // Widening to 16 bits splits the pixels within each 128-bit half, and packus later joins
      // them within the same halves, so they come back in their original order.
      __m256i slo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(src, zero), mod), 8);
      __m256i shi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(src, zero), mod), 8);
      auto* at = reinterpret_cast<__m256i*>(out + i);
      // Needs all eight alphas at 255 and a full row of lanes, because this store writes all eight
      // pixels without a mask.
      if (solidTint && !tail && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(src, opaque), opaque)) == -1) {
        _mm256_storeu_si256(at, _mm256_or_si256(_mm256_packus_epi16(slo, shi), opaque));  // nothing shows through
        continue;
      }
      const __m256i dst =
          tail ? _mm256_maskload_epi32(reinterpret_cast<const int*>(out + i), inRow) : _mm256_loadu_si256(at);
      // The two shuffles copy each pixel's alpha word over its four channels, giving Blend's
      // `keep` for each channel. Alpha 255 needs no branch here: keep is 1, and the old colour
      // shifts down to 0.
      const __m256i klo = _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(slo, 0xff), 0xff));
      const __m256i khi = _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(shi, 0xff), 0xff));
      slo = _mm256_add_epi16(slo, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dst, zero), klo), 8));
      shi = _mm256_add_epi16(shi, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dst, zero), khi), 8));
      const __m256i result = _mm256_or_si256(_mm256_packus_epi16(slo, shi), opaque);
      // The masked store leaves memory past the row's end alone. Those pixels may belong to the
      // next row, or lie beyond the array on the last one.
      if (tail)
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), inRow, result);
      else
        _mm256_storeu_si256(at, result);
    }
  }
}

bool HasAvx2() {
  // This runs while globals are being initialised, possibly before the compiler's own processor
  // check has run, so the check is started by hand first.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
// Asked once at start-up; TexturedRows then tests a plain bool for each batch of rows.
const bool kHasAvx2 = HasAvx2();
#endif

// Four pixels at a time while four remain: the same sums as BlendTexel, lane by lane, for
// coordinates that all lie inside the texture. Returns how many pixels it drew.
int InsideSpan(const Sampler& sm, uint32_t* out, int n, int32_t fu, int32_t fv, int32_t du, int32_t dv) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto f = [](uint32_t v) { return static_cast<short>(v); };
  const __m128i mod = _mm_set_epi16(f(sm.ma), f(sm.mr), f(sm.mg), f(sm.mb), f(sm.ma), f(sm.mr), f(sm.mg), f(sm.mb));
  const __m128i full = _mm_set1_epi16(256);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const __m128i high = _mm_set1_epi32(static_cast<int>(0xffff0000u));
  const __m128i pitch = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(sm.w) << 16) | 1u));
  const uint32_t* texels = sm.texels;
  const bool solidTint = sm.ma >= 256;
  // Multiplies in 64 bits, since d * k may pass the 32-bit range before the start is added.
  const auto step = [](int32_t a, int32_t d, int k) { return static_cast<int32_t>(a + static_cast<int64_t>(d) * k); };
  __m128i vu = _mm_set_epi32(step(fu, du, 3), step(fu, du, 2), step(fu, du, 1), fu);
  __m128i vv = _mm_set_epi32(step(fv, dv, 3), step(fv, dv, 2), step(fv, dv, 1), fv);
  const __m128i du4 = _mm_set1_epi32(step(0, du, 4)), dv4 = _mm_set1_epi32(step(0, dv, 4));
  for (; i + 4 <= n; i += 4) {
    // v stays in its high half and u is shifted down into the low half, with no clamp because the
    // caller promises coordinates inside the texture. For u = 3.5, v = 2 and w = 64 the halves are
    // (2, 3) and the index is 2 * 64 + 3 = 131.
    const __m128i idx = _mm_madd_epi16(_mm_or_si128(_mm_and_si128(vv, high), _mm_srli_epi32(vu, 16)), pitch);
    vu = _mm_add_epi32(vu, du4);
    vv = _mm_add_epi32(vv, dv4);
    // Two indices leave the vector in one 64-bit move and are split into halves below. They are
    // below 2^30, so reading them as unsigned changes nothing.
    const uint64_t i01 = static_cast<uint64_t>(_mm_cvtsi128_si64(idx));
    const uint64_t i23 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(idx, idx)));
    const uint32_t t0 = texels[static_cast<uint32_t>(i01)], t1 = texels[i01 >> 32];
    const uint32_t t2 = texels[static_cast<uint32_t>(i23)], t3 = texels[i23 >> 32];
    // OR-ing the texels leaves the top byte zero just when all four alphas are zero. The AND
    // further down reaches 0xff000000 just when all four are 255.
    if (((t0 | t1 | t2 | t3) >> 24) == 0) continue;
    const __m128i src =
        _mm_set_epi32(static_cast<int>(t3), static_cast<int>(t2), static_cast<int>(t1), static_cast<int>(t0));
    __m128i slo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), mod), 8);
    __m128i shi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), mod), 8);
    if (solidTint && (t0 & t1 & t2 & t3) >= 0xff000000u) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(slo, shi), opaque));
      continue;
    }
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
    const __m128i klo = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xff), 0xff));
    const __m128i khi = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xff), 0xff));
    slo = _mm_add_epi16(slo, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), klo), 8));
    shi = _mm_add_epi16(shi, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), khi), 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(slo, shi), opaque));
  }
#endif
  // A multiple of four, or 0 when built without SSE2; the caller draws whatever remains.
  return i;
}

// One row of a textured quad, texel coordinates stepping by (du, dv). Rounding can put the
// first or last pixels just outside the texture: those are clamped one by one. Coordinates
// change linearly, so none between them needs clamping.
void TexturedSpan(const Sampler& sm, TexturedRow row, int32_t du, int32_t dv) {
  uint32_t* out = row.out;
  int n = row.n;
  int32_t fu = row.fu, fv = row.fv;
  // In 64 bits because 32768 << 16 already exceeds a signed 32-bit integer, and larger textures do
  // come through here.
  const int64_t uEnd = static_cast<int64_t>(sm.maxU + 1) << 16, vEnd = static_cast<int64_t>(sm.maxV + 1) << 16;
  auto inside = [&](int64_t u, int64_t v) { return u >= 0 && u < uEnd && v >= 0 && v < vEnd; };
  // Coordinates far outside a huge texture wrap around rather than overflow.
  auto step = [](int32_t& u, int32_t& v, int32_t du, int32_t dv) {
    u = static_cast<int32_t>(static_cast<uint32_t>(u) + static_cast<uint32_t>(du));
    v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(dv));
  };
  // Trims from the left until a coordinate lies inside, drawing each trimmed pixel with the
  // clamped Texel. If none is inside, this loop draws the whole row.
  for (; n > 0 && !inside(fu, fv); ++out, --n, step(fu, fv, du, dv)) BlendTexel(sm, *out, Texel(sm, fu, fv));
  while (n > 0) {
    // Works out the last remaining pixel directly from the current start. Shrinking n until that
    // pixel is inside leaves both ends inside, which is what InsideSpan requires.
    const int64_t u = fu + static_cast<int64_t>(n - 1) * du, v = fv + static_cast<int64_t>(n - 1) * dv;
    if (inside(u, v)) break;
    --n;
    BlendTexel(sm, out[n], Texel(sm, static_cast<int32_t>(u), static_cast<int32_t>(v)));
  }
  int i = 0;
  // Larger textures would overflow the packed 16-bit halves, so i stays 0 and the loop at the end
  // draws the span pixel by pixel.
  if (sm.w < kPackedTexels && sm.maxV < kPackedTexels) {
    i = InsideSpan(sm, out, n, fu, fv, du, dv);
    // Moves the coordinates past the i pixels already drawn, so the loop below continues with the
    // right texel.
    fu = static_cast<int32_t>(fu + static_cast<int64_t>(du) * i);
    fv = static_cast<int32_t>(fv + static_cast<int64_t>(dv) * i);
  }
  for (; i < n; ++i, step(fu, fv, du, dv)) BlendTexel(sm, out[i], Texel(sm, fu, fv));
}

// Chooses the loop once per batch. The AVX2 version takes rows as they are, since it clamps each
// lane; otherwise TexturedSpan trims the ends of each row first.
void TexturedRows(const Sampler& sm, const TexturedRow* rows, int count, int32_t du, int32_t dv) {
#if defined(__x86_64__)
  if (kHasAvx2 && sm.w < kPackedTexels && sm.maxV < kPackedTexels) {
    TexturedRowsAvx2(sm, rows, count, du, dv);
    return;
  }
#endif
  for (int k = 0; k < count; ++k) TexturedSpan(sm, rows[k], du, dv);
}

SDL_Rect PixelRect(const ViewRect& r) {
  // Rounds both edges and subtracts, instead of rounding the size, so rectangles that share an
  // edge neither gap nor overlap. With x = 0.4 and w = 1.2 the edges are 0 and 2, and a neighbour
  // starting at 1.6 also begins at 2.
  int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// --- the SDL renderer -----------------------------------------------------------------

RendererTarget::RendererTarget(SDL_Renderer* renderer) : renderer_(renderer) {
  // Quads without a texture take their blending from the renderer's draw mode, so this must hold
  // whenever a batch is sent; Fill changes it briefly and puts it back.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The handle is the SDL texture's address, and 0 means it could not be made. Pixels are rows of
// 4-byte ARGB with no padding and straight alpha, which is what SDL's blend mode expects.
TextureHandle RendererTarget::CreateTexture(int w, int h, const uint32_t* pixels) {
  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!tex) return 0;
  SDL_UpdateTexture(tex, nullptr, pixels, w * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return reinterpret_cast<TextureHandle>(tex);
}

void RendererTarget::DestroyTexture(TextureHandle texture) {
  // The waiting batch may still name this texture, so it has to be drawn before the texture goes.
  Flush();
  SDL_DestroyTexture(reinterpret_cast<SDL_Texture*>(texture));
}

void RendererTarget::Clear(Color c) {
  Flush();
  // The clip stays off after this call, until the next SetClip.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
  SDL_RenderClear(renderer_);
}

void RendererTarget::Fill(const ViewRect& r, Color c) {
  // Waiting quads were asked for earlier and must end up beneath this rectangle.
  Flush();
  SDL_Rect rect = PixelRect(r);
  // Overwrites what is there; the colour's alpha plays no part.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
  SDL_RenderFillRect(renderer_, &rect);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void RendererTarget::SetClip(const ViewRect* r) {
  // SDL applies the clip when geometry is submitted, so quads already gathered must go out under
  // the old one.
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
  // Flush draws with batchTexture_, so the old batch has to leave before the field changes.
  // Alternating between textures therefore costs one draw call per switch.
  if (tex != batchTexture_) {
    Flush();
    batchTexture_ = tex;
  }
  SDL_Color col{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
  int base = static_cast<int>(vertices_.size());
  // Corners run around the picture: (0, 0), (uMax, 0), (uMax, 1), (0, 1). A uMax below 1 shows
  // just the left part of the texture.
  const float u[4] = {0, uMax, uMax, 0};
  const float v[4] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k)
    vertices_.push_back(SDL_Vertex{SDL_FPoint{corners[k].x, corners[k].y}, col, SDL_FPoint{u[k], v[k]}});
  // Two triangles sharing the diagonal from corner 0 to corner 2. The second quad of a batch has
  // base 4 and adds 4, 5, 6, 4, 6, 7.
  for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
}

void RendererTarget::Flush() {
  if (vertices_.empty()) return;
  SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  // Both lists are emptied together, because the indices count from the start of vertices_.
  vertices_.clear();
  indices_.clear();
}

// --- pixels in memory -----------------------------------------------------------------

namespace {

// Rows per band: a band of about 128 KiB stays in the processor's second-level cache next to
// the textures being read.
int BandRows(int width) { return std::max(8, 32768 / std::max(1, width)); }

}  // namespace

// Starts opaque black with the clip covering the whole picture. Pixels keep alpha 255 from then
// on, since fills and blends both write it, and Blend relies on an opaque destination.
SoftwareTarget::SoftwareTarget(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * height, 0xff000000u),
      clipX1_(width),
      clipY1_(height) {}

SoftwareTarget::~SoftwareTarget() = default;

void SoftwareTarget::Resize(int width, int height) {
  // Recorded jobs were clipped to the old size, and replaying them could write outside the new
  // array.
  jobs_.clear();  // drawn for the old size
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * height, 0xff000000u);
  // Has to follow the new width_ and height_, which it copies into the clip.
  SetClip(nullptr);
}

TextureHandle SoftwareTarget::CreateTexture(int w, int h, const uint32_t* pixels) {
  auto t = std::make_unique<Texture>();
  t->w = w;
  t->h = h;
  t->premultiplied.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < t->premultiplied.size(); ++i) {
    uint32_t p = pixels[i], a = p >> 24;
    // Premultiplies: 0x80ff0000 has a = 128 and r = 255 * 128 / 255 = 128, stored as 0x80800000.
    // Dividing downward keeps each channel no greater than alpha, the condition that stops Blend
    // from overflowing a channel.
    uint32_t r = ((p >> 16) & 0xff) * a / 255, g = ((p >> 8) & 0xff) * a / 255, b = (p & 0xff) * a / 255;
    t->premultiplied[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
  size_t slot;
  // Slots of destroyed textures are used again, so an old handle may later refer to a different
  // texture.
  if (!freeTextures_.empty()) {
    slot = freeTextures_.back();
    freeTextures_.pop_back();
    textures_[slot] = std::move(t);
  } else {
    slot = textures_.size();
    textures_.push_back(std::move(t));
  }
  // Offset by one so that 0 stays free to mean "no texture".
  return slot + 1;
}

void SoftwareTarget::DestroyTexture(TextureHandle texture) {
  // A zero, unknown or already destroyed handle is ignored, which also keeps a slot from entering
  // the free list twice.
  if (texture == 0 || texture > textures_.size() || !textures_[texture - 1]) return;
  Flush();  // recorded quads may still read it
  textures_[texture - 1].reset();
  freeTextures_.push_back(texture - 1);
}

void SoftwareTarget::Clear(Color c) {
  jobs_.clear();  // all of it would be covered
  // Covers the whole picture whatever the clip is, and leaves the clip as it was.
  Job job{};
  job.x0 = job.y0 = 0;
  job.x1 = width_;
  job.y1 = height_;
  job.fill = Opaque(c);
  jobs_.push_back(job);
}

void SoftwareTarget::Fill(const ViewRect& r, Color c) {
  SDL_Rect p = PixelRect(r);
  Job job{};
  job.x0 = std::clamp(p.x, 0, width_);
  job.y0 = std::clamp(p.y, 0, height_);
  // The lower bound is job.x0, so a rectangle entirely off one side collapses to zero width and is
  // dropped below. For x = -50 and w = 20 both edges clamp to 0.
  job.x1 = std::clamp(p.x + p.w, job.x0, width_);
  job.y1 = std::clamp(p.y + p.h, job.y0, height_);
  if (job.x0 >= job.x1 || job.y0 >= job.y1) return;
  job.fill = Opaque(c);
  jobs_.push_back(job);
}

// No flush is needed here, unlike in RendererTarget: each quad has the clip worked into its bounds
// when it is recorded.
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
  // Handle 0 asks for a plain coloured quad; a nonzero handle that matches no live texture drops
  // the quad.
  const Texture* tex = texture && texture <= textures_.size() ? textures_[texture - 1].get() : nullptr;
  if (texture && (!tex || tex->w <= 0 || tex->h <= 0)) return;
  // e1 runs along the picture's width and e2 down its height, both from corner 0. det is the
  // signed area they span: negative for a mirrored quad, which still works, and near zero for a
  // flattened one, which has no inverse.
  Vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
  float det = e1.x * e2.y - e1.y * e2.x;
  if (std::abs(det) < 1e-6f) return;
  float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  // The bounding box cut by the clip, with the upper bounds exclusive. It gives the loops their
  // limits; the slanted edges are found later, in QuadRows.
  int y0 = std::max(clipY0_, static_cast<int>(std::floor(minY)));
  int y1 = std::min(clipY1_, static_cast<int>(std::ceil(maxY)));
  int bx0 = std::max(clipX0_, static_cast<int>(std::floor(minX)));
  int bx1 = std::min(clipX1_, static_cast<int>(std::ceil(maxX)));
  if (y0 >= y1 || bx0 >= bx1) return;

  // The colour as 0..256 factors, alpha folded into each channel (texels are premultiplied).
  auto factor = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256)); };
  const uint32_t ma = factor(color.a);
  if (ma == 0) return;
  Job job;
  job.quad = true;
  job.x0 = bx0;
  job.y0 = y0;
  job.x1 = bx1;
  job.y1 = y1;
  job.c0 = c[0];
  job.e1 = e1;
  job.e2 = e2;
  job.det = det;
  // How far s and t move per pixel to the right. An upright 100 by 50 quad has det = 5000, so dsdx
  // = 50 / 5000 = 0.01 and dtdx = 0.
  job.dsdx = e2.y / det;
  job.dtdx = -e1.y / det;
  job.ma = ma;
  job.mr = factor(color.r) * ma >> 8;
  job.mg = factor(color.g) * ma >> 8;
  job.mb = factor(color.b) * ma >> 8;
  // The visible width in texels, so multiplying by s gives a texel column directly.
  job.tw = tex ? tex->w * std::clamp(uMax, 0.0f, 1.0f) : 0;
  job.th = tex ? static_cast<float>(tex->h) : 0;
  job.maxU = tex ? tex->w - 1 : 0;
  job.maxV = tex ? tex->h - 1 : 0;
  // A bare pointer into the texture's own storage. It stays valid until the job is drawn because
  // DestroyTexture flushes before it frees, and growing textures_ moves the owners, not the
  // texels.
  job.texels = tex ? tex->premultiplied.data() : nullptr;
  job.texW = tex ? tex->w : 0;
  // A solid colour, premultiplied once.
  job.sa = std::min<uint32_t>(255, ma * 255 >> 8);
  // Capped at sa to keep the premultiplied rule, channel no greater than alpha, that Blend depends
  // on.
  job.sr = std::min(job.sa, job.mr * 255 >> 8);
  job.sg = std::min(job.sa, job.mg * 255 >> 8);
  job.sb = std::min(job.sa, job.mb * 255 >> 8);
  jobs_.push_back(job);
}

void SoftwareTarget::Flush() { Draw(); }

// Const, yet it writes the pixels and empties the job list; until it runs, the pixels do not show
// what was recorded.
void SoftwareTarget::Draw() const {
  if (jobs_.empty()) return;
  // A picture 1280 wide gets 32768 / 1280 = 25 rows per band; very wide ones still get 8.
  const int band = BandRows(width_);
  for (int ya = 0; ya < height_; ya += band) {
    const int yb = std::min(height_, ya + band);
    // The full list is replayed for each band in recorded order, so later jobs cover earlier ones
    // just as if the picture were drawn in one go.
    for (const Job& job : jobs_) {
      const int from = std::max(ya, job.y0), to = std::min(yb, job.y1);
      if (from >= to) continue;
      if (job.quad)
        QuadRows(job, from, to);
      else
        FillRows(job, from, to);
    }
  }
  jobs_.clear();
}

void SoftwareTarget::FillRows(const Job& job, int ya, int yb) const {
  const size_t n = static_cast<size_t>(job.x1 - job.x0);
  for (int y = ya; y < yb; ++y) std::fill_n(&pixels_[static_cast<size_t>(y) * width_ + job.x0], n, job.fill);
}

void SoftwareTarget::QuadRows(const Job& job, int ya, int yb) const {
  const Vec2 e1 = job.e1, e2 = job.e2;
  const float det = job.det, dsdx = job.dsdx, dtdx = job.dtdx;
  const int bx0 = job.x0, bx1 = job.x1;
  // From corner 0 to the centre of the first column, hence the half pixel. The rows below add
  // their own half in y.
  const float px0 = bx0 + 0.5f - job.c0.x;
  const float columns = static_cast<float>(bx1 - bx0);
  // Each row's first and last column, before any row is drawn: the divisions of a few rows go
  // side by side.
  constexpr int kRows = 32;
  // The aligned stores below need these on 16-byte boundaries.
  alignas(16) float s0[kRows], t0[kRows];
  alignas(16) int first[kRows], last[kRows], empty[kRows];
  TexturedRow textured[kRows];
  for (int y = ya; y < yb; y += kRows) {
    const int rows = std::min(kRows, yb - y);
    int k = 0;
#if defined(__SSE2__)
    // Lane by lane the same operations as the loop below, in the same order.
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), slack = _mm_set1_ps(1e-4f);
    const __m128 a = _mm_set1_ps(px0 * e2.y), b = _mm_set1_ps(e1.y * px0);
    const __m128 vdet = _mm_set1_ps(det), ex = _mm_set1_ps(e2.x), e1x = _mm_set1_ps(e1.x);
    const __m128 top = _mm_set1_ps(0.5f), c0y = _mm_set1_ps(job.c0.y);
    // Goes on in fours past `rows` when that is no multiple of four. The arrays still have room,
    // as kRows is one, and the surplus entries are not read. The plain loop after this then finds
    // nothing left to do.
    for (; k < rows; k += 4) {
      const __m128i ys = _mm_add_epi32(_mm_set1_epi32(y + k), _mm_setr_epi32(0, 1, 2, 3));
      const __m128 py = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(ys), top), c0y);
      const __m128 vs = _mm_div_ps(_mm_sub_ps(a, _mm_mul_ps(py, ex)), vdet);
      const __m128 vt = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(e1x, py), b), vdet);
      __m128 lo = zero, hi = _mm_set1_ps(columns);
      auto limit = [&](__m128 v0, float dv) {
        // The value hardly changes along the row, so dividing by its step would be meaningless:
        // the row is wholly inside or wholly outside. Outside sets hi to -1, below any lo, which
        // marks the row empty.
        if (std::abs(dv) < 1e-12f) {
          const __m128 out = _mm_or_ps(_mm_cmplt_ps(v0, zero), _mm_cmpgt_ps(v0, one));
          hi = _mm_or_ps(_mm_andnot_ps(out, hi), _mm_and_ps(out, _mm_set1_ps(-1)));
          return;
        }
        const __m128 vdv = _mm_set1_ps(dv);
        const __m128 pa = _mm_div_ps(_mm_sub_ps(zero, v0), vdv), pb = _mm_div_ps(_mm_sub_ps(one, v0), vdv);
        lo = _mm_max_ps(_mm_min_ps(pb, pa), lo);  // std::max(lo, smaller)
        hi = _mm_min_ps(_mm_max_ps(pa, pb), hi);  // std::min(hi, larger)
      };
      limit(vs, dsdx);
      limit(vt, dtdx);
      _mm_store_ps(s0 + k, vs);
      _mm_store_ps(t0 + k, vt);
      _mm_store_si128(reinterpret_cast<__m128i*>(empty + k), _mm_castps_si128(_mm_cmplt_ps(hi, lo)));
      // ceil and floor of small numbers: truncated, then one step where truncation went the
      // wrong way.
      const __m128 cl = _mm_sub_ps(lo, slack), fl = _mm_add_ps(hi, slack);
      const __m128i ct = _mm_cvttps_epi32(cl), ft = _mm_cvttps_epi32(fl);
      // A true comparison is -1 in integer form, so subtracting it adds one: 2.3 truncates to 2, 2
      // < 2.3 holds, and the result is 3. The floor below adds it instead, turning -0.5 from 0
      // into -1.
      _mm_store_si128(reinterpret_cast<__m128i*>(first + k),
                      _mm_sub_epi32(ct, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(ct), cl))));
      _mm_store_si128(reinterpret_cast<__m128i*>(last + k),
                      _mm_add_epi32(ft, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(ft), fl))));
    }
#endif
    for (; k < rows; ++k) {
      float py = y + k + 0.5f - job.c0.y;
      s0[k] = (px0 * e2.y - py * e2.x) / det;
      t0[k] = (e1.x * py - e1.y * px0) / det;
      // The columns where both s and t lie in [0, 1].
      float lo = 0, hi = columns;
      auto limit = [&](float v0, float dv) {
        if (std::abs(dv) < 1e-12f) {
          if (v0 < 0 || v0 > 1) hi = -1;
          return;
        }
        // The columns where the value reaches 0 and 1, swapped when it falls along the row. From
        // v0 = -0.095 with dv = 0.01 they are 9.5 and 109.5, so columns 10 to 109 are drawn, 100
        // in all.
        float a = (0 - v0) / dv, b = (1 - v0) / dv;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
      };
      limit(s0[k], dsdx);
      limit(t0[k], dtdx);
      empty[k] = hi < lo;
      if (empty[k]) continue;
      first[k] = static_cast<int>(std::ceil(lo - 1e-4f));
      last[k] = static_cast<int>(std::floor(hi + 1e-4f));
    }
    int count = 0;
    for (k = 0; k < rows; ++k) {
      if (empty[k]) continue;
      // Brings the range back inside the clipped box: the slack may start it a column early, and
      // hi may equal the column count, one past the last.
      const int xs = std::max(bx0 + first[k], bx0), xe = std::min(bx0 + last[k], bx1 - 1);
      if (xs > xe) continue;
      uint32_t* row = &pixels_[static_cast<size_t>(y + k) * width_];
      if (!job.texels) {
        for (int x = xs; x <= xe; ++x) Blend(row[x], job.sa, job.sr, job.sg, job.sb);
        continue;
      }
      // s and t at the first column actually drawn, since s0 and t0 belong to column bx0.
      const float s = s0[k] + (xs - bx0) * dsdx, t = t0[k] + (xs - bx0) * dtdx;
      // Up to 32 rows are gathered and drawn in one call. The start is in 16.16: s = 0.25 across
      // 64 texels is texel 16, stored as 16 * 65536 = 1048576.
      textured[count++] = {row + xs, xe - xs + 1, static_cast<int32_t>(s * job.tw * 65536),
                           static_cast<int32_t>(t * job.th * 65536)};
    }
    // Texel coordinates in 16.16 fixed point, stepping along the row.
    if (count > 0)
      TexturedRows({job.texels, job.texW, job.maxU, job.maxV, job.ma, job.mr, job.mg, job.mb}, textured, count,
                   static_cast<int32_t>(dsdx * job.tw * 65536), static_cast<int32_t>(dtdx * job.th * 65536));
  }
}

}  // namespace tf::sdl

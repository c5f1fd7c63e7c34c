/*
 * Turns a draw list into filled rectangles and textured quads on a paint target. Each frame runs
 * through Paint, which sets the clip and walks the items in list order, sending texts through a
 * cache of rendered strings and sprites through a cache of cairo rasters. Sprite rasters stay
 * until the painter is destroyed, while idle text textures are dropped by the frame counter that
 * Paint advances. The textures are made by the target, so the target must still exist when the
 * painter hands them back.
 */
#include "platform/sdl/Painter.h"

#include <SDL.h>
#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/Log.h"
#include "platform/sdl/TextBox.h"

namespace tf::sdl {

namespace {

constexpr int kMinBucket = 4, kMaxBucket = 1024;
constexpr size_t kTextCacheSoftLimit = 400;  // entries; older unused ones go first
constexpr uint64_t kTextIdleFrames = 120;
constexpr Color kPlaceholder{1, 0, 1, 1};  // a missing sprite shows loudly

// Callers rule out Kind::None first: whatever is neither Solid nor Linear is built as a radial
// gradient here.
void SetSource(cairo_t* cr, const SpritePaint& p) {
  if (p.kind == SpritePaint::Kind::Solid) {
    cairo_set_source_rgba(cr, p.color.r, p.color.g, p.color.b, p.color.a);
    return;
  }
  cairo_pattern_t* pat = p.kind == SpritePaint::Kind::Linear
                             ? cairo_pattern_create_linear(p.from.x, p.from.y, p.to.x, p.to.y)
                             : cairo_pattern_create_radial(p.from.x, p.from.y, 0, p.from.x, p.from.y, p.radius);
  for (auto& [offset, c] : p.stops) cairo_pattern_add_color_stop_rgba(pat, offset, c.r, c.g, c.b, c.a);
  cairo_set_source(cr, pat);
  // The context holds its own reference to the pattern by now, so this gives up only ours.
  cairo_pattern_destroy(pat);
}

// Replaces the current path, in sprite units, and leaves it unpainted so that the caller can both
// fill and stroke it.
void ShapePath(cairo_t* cr, const SpriteShape& s) {
  cairo_new_path(cr);
  switch (s.kind) {
    case SpriteShape::Kind::Circle:
      cairo_arc(cr, s.center.x, s.center.y, s.radius, 0, 2 * kPi);
      break;
    case SpriteShape::Kind::Capsule: {
      // Two half circles, with cairo_arc adding the straight side between them and the close
      // adding the other. From (0,0) to (1,0) the angle is 0: the first arc sweeps -90 to 90
      // degrees round the right end, the second 90 to 270 round the left.
      Vec2 d = s.to - s.from;
      double a = std::atan2(d.y, d.x);
      cairo_arc(cr, s.to.x, s.to.y, s.radius, a - kPi / 2, a + kPi / 2);
      cairo_arc(cr, s.from.x, s.from.y, s.radius, a + kPi / 2, a + 3 * kPi / 2);
      cairo_close_path(cr);
      break;
    }
    case SpriteShape::Kind::Box: {
      double w = s.size.x, h = s.size.y;
      // A corner cannot exceed half the shorter side, or the arcs would overlap: a 10 by 4 box
      // with corner 5 gets 2.
      double r = std::clamp<double>(s.corner, 0, std::min(w, h) / 2);
      double x0 = s.center.x - w / 2, y0 = s.center.y - h / 2, x1 = x0 + w, y1 = y0 + h;
      if (r <= 0) {
        cairo_rectangle(cr, x0, y0, w, h);
        break;
      }
      cairo_arc(cr, x1 - r, y0 + r, r, -kPi / 2, 0);
      cairo_arc(cr, x1 - r, y1 - r, r, 0, kPi / 2);
      cairo_arc(cr, x0 + r, y1 - r, r, kPi / 2, kPi);
      cairo_arc(cr, x0 + r, y0 + r, r, kPi, 3 * kPi / 2);
      cairo_close_path(cr);
      break;
    }
    case SpriteShape::Kind::Polygon:
      for (size_t i = 0; i < s.points.size(); ++i)
        (i == 0 ? cairo_move_to : cairo_line_to)(cr, s.points[i].x, s.points[i].y);
      cairo_close_path(cr);
      break;
  }
}

}  // namespace

int SizeBucket(float pixelSize) {
  // Steps of a quarter octave: a raster is never more than a fifth larger than where it goes,
  // so even plain nearest sampling keeps edges smooth. The steps are worked out once.
  static const std::vector<int> steps = [] {
    // Rounding up makes every step grow by at least one (4, 5, 6, 8, 10, 12 and on), and the cap
    // makes the last step exactly kMaxBucket, which ends the loop.
    std::vector<int> v{kMinBucket};
    while (v.back() < kMaxBucket) v.push_back(std::min(kMaxBucket, static_cast<int>(std::ceil(v.back() * 1.1892f))));
    return v;
  }();
  // The first step not below the size wins, so 9 gives 10. The negated comparison also lets a NaN
  // size settle on the smallest step; sizes beyond the last step get kMaxBucket and are stretched.
  auto it = std::find_if(steps.begin(), steps.end(), [&](int b) { return !(b < pixelSize); });
  return it == steps.end() ? kMaxBucket : *it;
}

std::vector<uint32_t> RasterizeSprite(const SpriteDef& def, int w, int h) {
  std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0);
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surf);
  // Sprite units from the centre, y up, onto the pixel grid.
  cairo_translate(cr, w / 2.0, h / 2.0);
  // The negative factor turns y upward: for a 2 by 1 sprite on 100 by 50 pixels, the point (1,
  // 0.5) lands on (100, 0), the top right. Outline widths are scaled along with the shapes.
  cairo_scale(cr, w / def.size.x, -h / def.size.y);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const SpriteShape& s : def.shapes) {
    ShapePath(cr, s);
    if (s.fill.kind != SpritePaint::Kind::None) {
      SetSource(cr, s.fill);
      // Filling normally consumes the path; it is preserved when the outline still has to be
      // stroked over it.
      if (s.outline.kind != SpritePaint::Kind::None)
        cairo_fill_preserve(cr);
      else
        cairo_fill(cr);
    }
    if (s.outline.kind != SpritePaint::Kind::None) {
      SetSource(cr, s.outline);
      cairo_set_line_width(cr, s.outlineWidth);
      cairo_stroke(cr);
    }
  }
  cairo_destroy(cr);
  // cairo must finish pending drawing before its pixels are read directly.
  cairo_surface_flush(surf);
  const unsigned char* data = cairo_image_surface_get_data(surf);
  int stride = cairo_image_surface_get_stride(surf);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      // cairo keeps premultiplied colour; SDL's blending wants it straight.
      uint32_t p = row[x];
      uint32_t a = p >> 24;
      // The output is already zero there, and dividing by this alpha would fail.
      if (a == 0) continue;
      // With alpha 128, a stored red of 64 becomes 64 * 255 / 128 = 127.
      uint32_t r = ((p >> 16) & 0xff) * 255 / a, g = ((p >> 8) & 0xff) * 255 / a, b = (p & 0xff) * 255 / a;
      out[static_cast<size_t>(y) * w + x] =
          (a << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
    }
  }
  cairo_surface_destroy(surf);
  return out;
}

Painter::Painter(PaintTarget& target, const SpriteCatalog& catalog) : target_(target), catalog_(catalog) {}

Painter::~Painter() {
  for (auto& [_, rasters] : sprites_)
    for (auto& [b, t] : rasters)
      if (t) target_.DestroyTexture(t);
  for (auto& [_, t] : texts_)
    if (t.texture) target_.DestroyTexture(t.texture);
}

TextureHandle Painter::SpriteTexture(const std::string& name, float pixelSize) {
  const SpriteDef* def = catalog_.Find(name);
  if (!def) {
    LogOnce("missing sprite " + name,
            fmt::format("sprite \"{}\" is not in the sprite catalogue (data/sprites); drawn as a magenta box", name));
    return 0;
  }
  int bucket = SizeBucket(pixelSize);
  std::vector<std::pair<int, TextureHandle>>& rasters = sprites_[name];
  for (auto& [b, t] : rasters)
    if (b == bucket) return t;
  // The longer side fills the bucket and the other keeps the proportion: a 2 by 1 sprite wanted at
  // 50 pixels takes bucket 58 and becomes 58 by 29. Very thin sprites still get two pixels.
  float k = bucket / std::max(def->size.x, def->size.y);
  int w = std::max(2, static_cast<int>(std::lround(def->size.x * k)));
  int h = std::max(2, static_cast<int>(std::lround(def->size.y * k)));
  auto pixels = RasterizeSprite(*def, w, h);
  TextureHandle tex = target_.CreateTexture(w, h, pixels.data());
  if (!tex) LogOnce("sprite texture", fmt::format("cannot make a texture for sprite \"{}\"", name));
  // A failed texture is remembered as 0 too, so the sprite is not rasterised again every frame.
  rasters.emplace_back(bucket, tex);
  ++spriteRasters_;
  return tex;
}

const Painter::TextTex* Painter::TextTexture(const std::string& text, int pixels, bool bold, int align, int wrap) {
  // Colour is not part of the key, because the letters are rendered white and tinted when drawn.
  // The text comes last, so bars inside it cannot be mistaken for separators.
  std::string key = fmt::format("{}|{}|{}|{}|{}", pixels, bold, align, wrap, text);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* font = GameFont(pixels, bold);
  TextTex t;
  t.lastUsed = frame_;
  if (font) {
    TTF_SetFontWrappedAlign(font, align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                              : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
    if (s) {
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      if (argb) {
        std::vector<uint32_t> pixels(static_cast<size_t>(argb->w) * argb->h);
        // Copied row by row because a surface's pitch may be wider than its pixels, while
        // CreateTexture takes tightly packed rows.
        for (int y = 0; y < argb->h; ++y)
          std::memcpy(&pixels[static_cast<size_t>(y) * argb->w],
                      static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                      static_cast<size_t>(argb->w) * 4);
        t.texture = target_.CreateTexture(argb->w, argb->h, pixels.data());
        t.w = argb->w;
        t.h = argb->h;
        SDL_FreeSurface(argb);
      }
    }
  }
  // Failures are stored as well, with texture 0, and are not retried while the entry lives. The
  // pointer stays valid until Evict erases the entry, since map growth does not move elements.
  return &(texts_[key] = t);
}

void Painter::DrawText(const DrawItem& it) {
  int px = TextPixels(it.fontPixels);
  int wrap = static_cast<int>(std::max(0.0f, it.wrapWidth));
  float w = 0;
  // An empty text has no texture and a width of 0, but its caret is still drawn.
  const TextTex* t = it.text.empty() ? nullptr : TextTexture(it.text, px, it.bold, it.align, wrap);
  Vec2 a = it.corners[0];
  float c = std::cos(it.angle * kDegToRad), s = std::sin(it.angle * kDegToRad);
  // Corners relative to the anchor, turned clockwise on screen (y grows downward).
  auto turned = [&](float dx, float dy) { return Vec2{a.x + dx * c - dy * s, a.y + dx * s + dy * c}; };
  if (t && t->texture) {
    w = static_cast<float>(t->w);
    float h = static_cast<float>(t->h);
    // The anchor is the left end, middle or right end of the block: a width of 100 starts at 0,
    // -50 or -100. Vertically the block is centred on it.
    float x0 = it.align < 0 ? 0 : it.align > 0 ? -w : -w / 2;
    if (it.outline.a > 0 && it.outlineWidth > 0) {
      // The letters in the outline's colour, pushed out in eight directions, under the letters.
      constexpr float kDiagonal = 0.7071f;
      // Diagonal steps are shortened so that all eight copies lie equally far from the letters.
      const float o = it.outlineWidth, d = o * kDiagonal;
      const Vec2 offsets[] = {{-o, 0}, {o, 0}, {0, -o}, {0, o}, {-d, -d}, {d, -d}, {-d, d}, {d, d}};
      for (const Vec2 off : offsets) {
        auto at = [&](float dx, float dy) { return turned(dx, dy) + off; };
        target_.Quad(t->texture, {at(x0, -h / 2), at(x0 + w, -h / 2), at(x0 + w, h / 2), at(x0, h / 2)}, 1, it.outline);
      }
    }
    target_.Quad(t->texture, {turned(x0, -h / 2), turned(x0 + w, -h / 2), turned(x0 + w, h / 2), turned(x0, h / 2)}, 1,
                 it.color);
  }
  if (it.caret) {
    float ch = px * 0.9f, cw = std::max(2.0f, px / 14.0f);
    // The caret stands two pixels past the right end of the block, which for right-aligned text is
    // the anchor itself.
    float x0 = (it.align < 0 ? w : it.align > 0 ? 0 : w / 2) + 2;
    target_.Quad(0, {turned(x0, -ch / 2), turned(x0 + cw, -ch / 2), turned(x0 + cw, ch / 2), turned(x0, ch / 2)}, 1,
                 {it.color.r, it.color.g, it.color.b, 1});
  }
}

void Painter::Evict() {
  if (texts_.size() <= kTextCacheSoftLimit) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    // lastUsed is never ahead of frame_, so the unsigned difference cannot wrap. Entries in recent
    // use stay even when the cache is over its limit.
    if (frame_ - it->second.lastUsed > kTextIdleFrames) {
      if (it->second.texture) target_.DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {
// A quad lying wholly outside the picture, with a pixel to spare for smoothed edges: the menu's
// other screens stand beside the one on view, and their sprites are neither drawn nor rasterised.
bool OffPicture(const std::array<Vec2, 4>& corners, Vec2 picture) {
  constexpr float kSpare = 1;
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  // Tests the bounding box, so a turned quad near a corner may be kept although it shows nothing.
  return x1 < -kSpare || y1 < -kSpare || x0 > picture.x + kSpare || y0 > picture.y + kSpare;
}
}  // namespace

void Painter::Paint(const DrawList& list) {
  // Advanced before drawing, so that texts used now carry this frame's number.
  ++frame_;
  target_.SetClip(nullptr);
  const ViewRect& v = list.viewport;
  if (v.x > 0 || v.y > 0 || v.w < list.viewSize.x || v.h < list.viewSize.y) target_.Clear({0, 0, 0, 1});  // bars
  target_.Fill(v, list.hasCamera ? list.background : Color{0.08f, 0.09f, 0.11f, 1});
  target_.SetClip(&v);
  bool clipped = true;
  for (const DrawItem& it : list.items) {
    // Equal flags mean the clip is wrong for this item: overlays need the whole target, the rest
    // the viewport. The clip changes only at such switches, and list order is kept.
    if (it.overlay == clipped) {
      target_.SetClip(it.overlay ? nullptr : &v);
      clipped = !it.overlay;
    }
    if (it.kind == DrawItem::Kind::Text) {
      DrawText(it);
      continue;
    }
    if (OffPicture(it.corners, list.viewSize)) continue;  // nothing to paint, nothing to rasterise
    Color c = it.color;
    TextureHandle tex = 0;
    if (!it.sprite.empty()) {
      tex = SpriteTexture(it.sprite, it.pixelSize);
      // The placeholder keeps the item's alpha, so a missing sprite fades as the real one would.
      if (!tex) c = {kPlaceholder.r, kPlaceholder.g, kPlaceholder.b, c.a};
    }
    target_.Quad(tex, it.corners, it.uMax, c);
  }
  target_.SetClip(nullptr);
  // Batched quads may still refer to text textures, so they are sent before Evict destroys any.
  target_.Flush();
  Evict();
}

}  // namespace tf::sdl

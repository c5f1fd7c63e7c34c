/*
 * Flattens a world into a list of quads and texts in screen pixels, in the order they are to be
 * drawn. Builder works in four passes: BuildWorld collects and sorts the drawables and draws the
 * ordinary ones, then come the lower canvases, the pop-up drawables and the upper canvases. The
 * passes share the camera, the sorted entries and the collected interface elements, so BuildWorld
 * has to run first. World content goes through the camera, while canvas elements already have
 * screen rectangles. AddFocusRing can append a frame to a finished list.
 */
#include "platform/frame/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/Ui.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/overlays/Joystick.h"
#include "platform/scene/World.h"
#include "platform/services/AppServices.h"

namespace tf {

namespace {

constexpr const char* kDefaultParticle = "particle";
constexpr const char* kFieldSprite = "ui_field";
constexpr float kFieldPadding = 14;  // canvas pixels between a field's edge and its text
constexpr float kClickFlashSeconds = 0.12f;
constexpr float kThinnestOutline = 1;  // pixels: an outline never vanishes in a small window

Color LerpColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Any spelling other than "left" or "right" counts as centred.
int AlignOf(const std::string& a) { return a == "left" ? -1 : a == "right" ? 1 : 0; }

// The object's pose, projected once per drawable.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
  // Scales, then rotates, then moves. Rotating before scaling would skew an object whose scale
  // differs between axes.
  Vec3 Apply(Vec3 local) const { return position + rotation * Vec3::Scale(scale, local); }
};

class Builder {
 public:
  Builder(World& world, Vec2 view, const SpriteCatalog& catalog, DrawList& out)
      : world_(world),
        view_(view),
        catalog_(catalog),
        out_(out),
        textScale_(world.services().app ? world.services().app->TextScale() : 1.0f) {}

  // Without a camera it returns before collecting entries, so BuildPopups has nothing to draw and
  // Screen() is not reached with a null camera. The canvases can still be drawn over the whole
  // view.
  void BuildWorld() {
    ObjectRef camRef = world_.MainCamera();
    cam_ = camRef ? camRef.Get()->GetComponent<Camera>() : nullptr;
    out_.viewSize = view_;
    if (!cam_) {
      out_.viewport = {0, 0, view_.x, view_.y};
      return;
    }
    out_.hasCamera = true;
    out_.viewport = cam_->Viewport(view_);
    out_.background = cam_->backgroundColor;
    ppu_ = cam_->PixelsPerUnit(view_);

    // An object's pose is worked out once, for its place in the order and for its drawing.
    for (GameObject* o : world_.AllObjects()) {
      if (!o->ActiveInHierarchy() || o->BeingRemoved()) continue;
      std::optional<Pose> pose;
      for (auto& cp : o->Components()) {
        Component* c = cp.get();
        if (!c->Enabled() || c->BeingRemoved()) continue;
        // An empty result means that the component is not a drawable, and the pose is worked out
        // only when the first drawable of the object turns up.
        if (auto order = DrawableOrder(*c)) {
          if (!pose) pose = Pose{o->Position(), o->Rotation(), o->LossyScale()};
          entries_.push_back({{pose->position.z, *order, o->Serial()}, c, *pose});
        }
      }
    }
    // Two components of one object with the same order get equal ranks; the stable sort keeps them
    // in component order, so they do not swap from frame to frame.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return DrawnBefore(a.rank, b.rank); });
    for (const Entry& e : entries_)
      if (!e.rank.Popup()) Draw(*e.c, e.pose);
  }

  // The pop-up layer, stacked by sorting order, above the game's overlay.
  void BuildPopups() {
    for (const Entry& e : entries_)
      if (e.rank.Popup()) Draw(*e.c, e.pose);
  }

  void Draw(Component& c, const Pose& pose) {
    // Has to be set before any item is made, as Quad and TextItem stamp it on each item as its
    // source.
    source_ = c.Object().Ref();
    if (auto* s = As<SpriteRenderer>(c))
      AddSprite(*s, pose);
    else if (auto* t = As<TextMesh>(c))
      AddText(*t, pose);
    else if (auto* l = As<LineRenderer>(c))
      AddLine(*l, pose);
    else if (auto* p = As<ParticleSystem>(c))
      AddParticles(*p, pose);
  }

  // The canvases under the pop-up layer, or (`above`) those of the pop-up layer's order and up.
  void BuildOverlay(bool above) {
    // Collected on the first pass and reused by the second, so both see the same elements in the
    // same order.
    if (!ui_) ui_ = CollectUi(world_);
    for (UiElement* e : *ui_) {
      Canvas* canvas = e->OwnerCanvas();
      auto rect = e->ScreenRect(view_);
      if (!canvas || !rect) continue;
      // Each canvas passes in exactly one of the two calls: at or over the pop-up order only with
      // `above` true, under it only with `above` false.
      if ((canvas->sortingOrder >= kPopupSortingOrder) != above) continue;
      source_ = e->Object().Ref();
      float k = canvas->Scale(view_);
      Vec2 scale;
      e->CanvasPosition(&scale);
      if (auto* img = As<Image>(*e)) {
        Color c = img->color;
        if (auto* b = img->Object().GetComponent<Button>()) c = ButtonTint(*b, c);
        float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
        if (fill <= 0) continue;
        ViewRect r = *rect;
        // The rectangle loses width on its right side and the same share goes along as `uMax`: a
        // fill of 0.25 on a 200 pixel image gives a 50 pixel quad with `uMax` 0.25.
        Rect(img->sprite.id, {r.x, r.y, r.w * fill, r.h}, c, fill);
      } else if (auto* t = As<tf::Text>(*e)) {
        if (t->text.empty()) continue;
        int align = AlignOf(t->alignment);
        Vec2 anchor{align < 0   ? rect->x
                    : align > 0 ? rect->x + rect->w
                                : rect->x + rect->w * 0.5f,
                    rect->y + rect->h * 0.5f};
        TextItem(t->text, anchor, t->fontSize * k * std::abs(scale.y), t->color, align, t->bold, 0,
                 t->wrap ? rect->w : 0, true, false);
      } else if (auto* f = As<InputField>(*e)) {
        Color bg = f->backgroundColor;
        if (!f->Interactable()) bg.a *= 0.6f;
        Rect(catalog_.Find(kFieldSprite) ? kFieldSprite : "", *rect, bg, 1);
        bool empty = f->text.empty();
        // The caret shows during the first 0.55 of every second: at 12.3 it is on, at 12.7 off.
        // Unscaled time keeps the blinking independent of the game's time scale.
        bool caret = f->IsFocused() && std::fmod(world_.time().unscaledTime, 1.0) < 0.55;
        const std::string& shown = empty ? f->placeholder : f->text;
        Vec2 anchor{rect->x + kFieldPadding * k, rect->y + rect->h * 0.5f};
        float px = f->fontSize * k * std::abs(scale.y);
        // A focused empty field hides its placeholder, yet an item with empty text is still needed
        // to carry the caret.
        if (!shown.empty() || caret)
          TextItem(empty && f->IsFocused() ? std::string() : shown, anchor, px,
                   empty ? f->placeholderColor : f->textColor, -1, false, 0, 0, true, caret);
      } else if (auto* j = As<Joystick>(*e)) {
        if (!j->Visible()) continue;
        Vec2 base = j->BaseScreen(view_);
        Vec2 knob = j->KnobScreen(view_);
        float bw = j->size.x * k * std::abs(scale.x), bh = j->size.y * k * std::abs(scale.y);
        Rect(j->baseSprite.id, {base.x - bw / 2, base.y - bh / 2, bw, bh}, j->color, 1);
        // The knob is 0.45 of the base's drawn size, so it follows the canvas and object scale: a
        // base 200 pixels wide has a knob of 90.
        float kw = bw * 0.45f, kh = bh * 0.45f;
        Rect(j->knobSprite.id, {knob.x - kw / 2, knob.y - kh / 2, kw, kh}, j->color, 1);
      }
    }
  }

 private:
  Vec2 Screen(Vec3 world) const { return cam_->WorldToScreen(world.xy(), view_); }

  // A name missing from the catalogue counts as one unit square, so the object still has a place
  // on screen.
  Vec2 SpriteSize(const std::string& name) const {
    const SpriteDef* d = catalog_.Find(name);
    return d ? d->size : Vec2{1, 1};
  }

  // Corners run top left, top right, bottom right, bottom left for an unturned, unflipped picture.
  // `pixelSize` is the longer of the two edges meeting at the first corner, so a thin but long
  // quad passes the size test below.
  void Quad(const std::string& sprite, std::array<Vec2, 4> corners, Color color, float uMax, bool overlay) {
    DrawItem it;
    it.kind = DrawItem::Kind::Quad;
    it.sprite = sprite;
    it.corners = corners;
    it.color = color;
    it.uMax = uMax;
    it.pixelSize = std::max(Distance(corners[0], corners[1]), Distance(corners[0], corners[3]));
    it.overlay = overlay;
    it.source = source_;
    if (it.pixelSize < 0.05f || color.a <= 0) return;
    out_.items.push_back(std::move(it));
  }

  void Rect(const std::string& sprite, ViewRect r, Color color, float uMax) {
    Quad(sprite, {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x + r.w, r.y + r.h}, Vec2{r.x, r.y + r.h}}, color, uMax,
         true);
  }

  // The item made, or none for a text too small or clear to show.
  DrawItem* TextItem(std::string text, Vec2 anchor, float px, Color color, int align, bool bold, float angle,
                     float wrap, bool overlay, bool caret) {
    if (px < 1 || color.a <= 0) return nullptr;
    DrawItem it;
    it.kind = DrawItem::Kind::Text;
    it.text = std::move(text);
    it.corners[0] = anchor;
    it.fontPixels = px * textScale_;
    it.color = color;
    it.align = align;
    it.bold = bold;
    it.angle = angle;
    it.wrapWidth = wrap;
    it.overlay = overlay;
    it.caret = caret;
    it.source = source_;
    out_.items.push_back(std::move(it));
    // Points into the vector, so it is good only until the next item is added.
    return &out_.items.back();
  }

  Color ButtonTint(const Button& b, Color c) const {
    if (!b.Interactable()) return {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a};
    // The click count is tested first so that a button that was never clicked does not flash.
    if (b.ClickCount() > 0 && b.SinceClick() < kClickFlashSeconds) return {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a};
    return c;
  }

  void AddSprite(const SpriteRenderer& s, const Pose& pose) {
    if (s.sprite.Empty()) return;
    Vec2 size = SpriteSize(s.sprite.id);
    // A negative half width swaps the left and right corners, which mirrors the picture without
    // touching the texture.
    float hx = size.x * 0.5f * (s.flipX ? -1.0f : 1.0f), hy = size.y * 0.5f;
    Quad(s.sprite.id,
         {Screen(pose.Apply({-hx, hy, 0})), Screen(pose.Apply({hx, hy, 0})), Screen(pose.Apply({hx, -hy, 0})),
          Screen(pose.Apply({-hx, -hy, 0}))},
         s.color, 1, false);
  }

  void AddText(const TextMesh& t, const Pose& pose) {
    if (t.text.empty()) return;
    Vec3 right = pose.rotation * Vec3{pose.scale.x, 0, 0};
    Vec3 up = pose.rotation * Vec3{0, pose.scale.y, 0};
    // The size comes from the scaled and rotated up vector as seen on screen: characterSize 1 at
    // vertical scale 0.5 and 36 pixels per unit gives 18 pixels. A height near zero leaves nothing
    // to show.
    float height = up.xy().Length();
    if (height <= 1e-6f) return;
    // Negated because screen y points down while world y points up.
    float angle = -std::atan2(right.y, right.x) * kRadToDeg;
    const float px = t.characterSize * height * ppu_;
    DrawItem* it =
        TextItem(t.text, Screen(pose.position), px, t.color, AlignOf(t.alignment), t.bold, angle, 0, false, false);
    if (!it || t.outline.a <= 0 || t.outlineWidth <= 0) return;
    it->outline = {t.outline.r, t.outline.g, t.outline.b, t.outline.a * t.color.a};
    it->outlineWidth = std::max(t.outlineWidth * px, kThinnestOutline);
  }

  void AddLine(const LineRenderer& l, const Pose& pose) {
    Vec3 a3 = l.useWorldSpace ? l.position0 : pose.Apply(l.position0);
    Vec3 b3 = l.useWorldSpace ? l.position1 : pose.Apply(l.position1);
    Vec2 a = Screen(a3), b = Screen(b3);
    Vec2 d = b - a;
    float len = d.Length();
    // Also guards the division by `len` below.
    if (len < 1e-3f) return;
    // Half the width in pixels, with the whole line at least one pixel wide. `n` is the line's
    // direction turned a quarter and stretched to this length; adding and subtracting it at both
    // ends gives the four corners.
    float half = std::max(l.width * ppu_, 1.0f) * 0.5f;
    Vec2 n{-d.y / len * half, d.x / len * half};
    Quad("", {a + n, b + n, b - n, a - n}, l.color, 1, false);
  }

  void AddParticles(const ParticleSystem& p, const Pose& pose) {
    const std::string& tex = p.texture.Empty() ? std::string(kDefaultParticle) : p.texture.id;
    float scale = p.worldSpace ? 1.0f : std::abs(pose.scale.x);
    for (auto& part : p.Particles()) {
      // The share of life already spent drives both size and colour. At age 0.25 of 0.5 it is 0.5,
      // so a size going from 0.3 to 0.05 is 0.175.
      float t = std::clamp(part.age / part.life, 0.0f, 1.0f);
      float size = (p.sizeStart + (p.sizeEnd - p.sizeStart) * t) * scale;
      if (size <= 0) continue;
      // World space particles ignore the object's present pose and scale; the others move, turn
      // and grow with it.
      Vec3 at = p.worldSpace ? part.position : pose.Apply(part.position);
      Vec2 c = Screen(at);
      float h = size * ppu_ * 0.5f;
      float ca = std::cos(part.angle * kDegToRad) * h, sa = std::sin(part.angle * kDegToRad) * h;
      // Corners of a square of half side h turned by the particle's angle.
      Quad(tex,
           {c + Vec2{-ca + sa, -sa - ca}, c + Vec2{ca + sa, sa - ca}, c + Vec2{ca - sa, sa + ca},
            c + Vec2{-ca - sa, -sa + ca}},
           LerpColor(p.colorStart, p.colorEnd, t), 1, false);
    }
  }

  World& world_;
  Vec2 view_;
  const SpriteCatalog& catalog_;
  DrawList& out_;
  float textScale_;  // the player's text size
  const Camera* cam_ = nullptr;
  float ppu_ = 1;
  struct Entry {
    WorldDrawRank rank;
    Component* c;
    Pose pose;
  };
  std::vector<Entry> entries_;                 // the world's drawables in drawing order, the pop-up layer's too
  std::optional<std::vector<UiElement*>> ui_;  // the overlay's elements, for both of its passes
  ObjectRef source_;
};

}  // namespace

// The order of these calls is the stacking order, since items are only ever appended.
DrawList BuildDrawList(World& world, Vec2 viewSize, const SpriteCatalog& catalog) {
  DrawList out;
  Builder b(world, viewSize, catalog, out);
  b.BuildWorld();
  b.BuildOverlay(false);
  b.BuildPopups();
  b.BuildOverlay(true);
  return out;
}

namespace {
constexpr Color kFocusRingColor{1.0f, 0.83f, 0.3f, 1};  // the titles' gold
constexpr float kFocusRingPerViewHeight = 1.0f / 180;   // 4 pixels at 720
constexpr float kFocusRingLeast = 3;
}  // namespace

// Draws four bars around the rectangle, reading `viewSize` from the list, which must therefore be
// built already. The thickness `t` is 4 pixels at a view height of 720, and 3 at 360, where the
// share alone would give 2. The outer edge lies 2t outside the rectangle and the bars are t thick,
// leaving a gap of t.
void AddFocusRing(DrawList& list, const ViewRect& around) {
  const float t = std::max(kFocusRingLeast, list.viewSize.y * kFocusRingPerViewHeight);
  const float x0 = around.x - 2 * t, y0 = around.y - 2 * t;
  const float x1 = around.x + around.w + 2 * t, y1 = around.y + around.h + 2 * t;
  auto bar = [&](float ax, float ay, float bx, float by) {
    DrawItem it;
    it.corners = {Vec2{ax, ay}, Vec2{bx, ay}, Vec2{bx, by}, Vec2{ax, by}};
    it.color = kFocusRingColor;
    it.overlay = true;
    list.items.push_back(it);
  };
  bar(x0, y0, x1, y0 + t);          // top
  bar(x0, y1 - t, x1, y1);          // bottom
  // The side bars stop where the top and bottom ones begin, so no corner is painted twice.
  bar(x0, y0 + t, x0 + t, y1 - t);  // left
  bar(x1 - t, y0 + t, x1, y1 - t);  // right
}

}  // namespace tf

#include "platform/overlays/KeyFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/controls/Tap.h"
#include "platform/controls/Ui.h"
#include "platform/overlays/Joystick.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace tf {

namespace {

// A world collider is a control when it only takes presses (a trigger on no body) and its
// object is tagged as one: "Button", "Item", "Skin", ... A backdrop's is tagged "Untagged".
bool IsWorldControl(const GameObject& o, const Collider2D& c) {
  return c.Enabled() && c.isTrigger && !c.AttachedBody() && !o.Tag().empty() && o.Tag() != "Untagged";
}

// The collider's rectangle on screen: a box's own size, else a unit square, scaled with it.
ViewRect ScreenRectOf(const Collider2D& c, const Camera& cam, Vec2 view) {
  Vec2 size{1, 1};
  if (const auto* box = dynamic_cast<const BoxCollider2D*>(&c)) size = box->size;
  Vec3 scale = c.Object().LossyScale();
  Vec2 half{std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2};
  Vec2 centre = c.WorldCenter();
  Vec2 a = cam.WorldToScreen(centre - half, view), b = cam.WorldToScreen(centre + half, view);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Rows from the top of the screen, each from the left: a control whose centre lies within the
// upper half of the row's first control stands in that row.
void SortByScreen(std::vector<Focusable>& controls) {
  std::stable_sort(controls.begin(), controls.end(),
                   [](const Focusable& a, const Focusable& b) { return a.rect.Center().y < b.rect.Center().y; });
  for (size_t row = 0; row < controls.size();) {
    const float rowEnd = controls[row].rect.Center().y + controls[row].rect.h / 2;
    size_t end = row + 1;
    while (end < controls.size() && controls[end].rect.Center().y <= rowEnd) ++end;
    std::stable_sort(controls.begin() + static_cast<std::ptrdiff_t>(row),
                     controls.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Focusable& a, const Focusable& b) { return a.rect.Center().x < b.rect.Center().x; });
    row = end;
  }
}

bool JoystickLive(World& world) {
  for (GameObject* o : world.AllObjects())
    if (o->ActiveInHierarchy() && !o->BeingRemoved())
      if (auto* j = o->GetComponent<Joystick>(); j && j->Enabled()) return true;
  return false;
}

// The control nearest `from` in the direction `dir` (screen pixels, y down): among those within
// 45 degrees of it, else among all on that side; `from` itself when there is none.
size_t Nearest(const std::vector<Focusable>& controls, size_t from, Vec2 dir) {
  const Vec2 c = controls[from].rect.Center();
  for (const bool withinCone : {true, false}) {
    size_t best = from;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < controls.size(); ++i) {
      const Vec2 d = controls[i].rect.Center() - c;
      const float along = d.x * dir.x + d.y * dir.y;
      const float across = std::abs(d.x * dir.y - d.y * dir.x);
      if (i == from || along < 1 || (withinCone && across > along)) continue;
      const float score = along + 2 * across;  // straight on beats nearer but off to the side
      if (score < bestScore) bestScore = score, best = i;
    }
    if (best != from) return best;
  }
  return from;
}

}  // namespace

std::vector<Focusable> FocusableControls(World& world) {
  const Vec2 view = world.input().viewSize;
  ObjectRef camObj = world.MainCamera();
  const Camera* cam = camObj ? camObj->GetComponent<Camera>() : nullptr;
  std::vector<Focusable> out;
  for (UiElement* e : CollectUi(world)) {
    if (!e->Interactable() || dynamic_cast<Joystick*>(e)) continue;
    auto rect = e->ScreenRect(view);
    if (!rect) continue;
    const Vec2 centre = rect->Center();
    const Vec2 behind = cam ? cam->ScreenToWorld(centre, view) : centre;
    if (TapAt(world, centre, behind).element == e)
      out.push_back({.object = e->Object().Ref(), .rect = *rect, .worldPoint = behind, .overlay = true});
  }
  if (cam) {
    const ViewRect shown = cam->Viewport(view);
    for (GameObject* o : world.AllObjects()) {
      if (!o->ActiveInHierarchy() || o->BeingRemoved()) continue;
      auto* c = o->GetComponent<Collider2D>();
      if (!c || !IsWorldControl(*o, *c)) continue;
      const Vec2 centre = c->WorldCenter();
      const Vec2 screen = cam->WorldToScreen(centre, view);
      if (!shown.Contains(screen)) continue;
      if (TapAt(world, screen, centre).collider == c)
        out.push_back({.object = o->Ref(), .rect = ScreenRectOf(*c, *cam, view), .worldPoint = centre});
    }
  }
  SortByScreen(out);
  return out;
}

void KeyFocus::Apply(World& world) {
  Input& in = world.mutableInput();
  if (releaseNext_) {
    in.pressHeld = false;
    in.pressEnded = true;
    releaseNext_ = false;
  }
  // The pointer is back in the player's hand: the focus is no longer shown.
  if (in.pressBegan) {
    shown_ = false;
    return;
  }
  Input::Navigation nav = in.navigation;
  if ((nav.left || nav.right || nav.up || nav.down) && JoystickLive(world))
    nav.left = nav.right = nav.up = nav.down = false;  // they steer the fighter
  if (!nav.Any() && !shown_) return;
  const std::vector<Focusable> controls = FocusableControls(world);
  auto at = std::find_if(controls.begin(), controls.end(), [&](const Focusable& f) { return f.object == focused_; });
  if (controls.empty()) {
    focused_ = {};
    return;
  }
  if (at == controls.end()) {
    // Nothing focused yet, or the focused control went (a screen changed, a panel came up over
    // it): the focus starts again at the first control, and the key that brought it only shows it.
    const Focusable& first = nav.previous ? controls.back() : controls.front();
    focused_ = first.object;
    rect_ = first.rect;
    if (nav.Any()) shown_ = true;
    return;
  }
  size_t i = static_cast<size_t>(at - controls.begin());
  const size_t n = controls.size();
  if (nav.next)
    i = (i + 1) % n;
  else if (nav.previous)
    i = (i + n - 1) % n;
  else if (nav.left)
    i = Nearest(controls, i, {-1, 0});
  else if (nav.right)
    i = Nearest(controls, i, {1, 0});
  else if (nav.up)
    i = Nearest(controls, i, {0, -1});
  else if (nav.down)
    i = Nearest(controls, i, {0, 1});
  const Focusable& f = controls[i];
  focused_ = f.object;
  rect_ = f.rect;
  if (nav.Any()) shown_ = true;
  if (nav.activate) {
    in.pressBegan = true;
    in.pressHeld = true;
    in.pointerWorld = f.worldPoint;
    in.pointerWorldValid = true;
    in.pointerScreen = f.rect.Center();
    in.pointerScreenValid = true;
    releaseNext_ = true;
  }
}

std::optional<ViewRect> KeyFocus::FocusRect() const {
  if (!shown_ || !focused_) return std::nullopt;
  return rect_;
}

}  // namespace tf

/*
 * Turns a pointer drag or, without one, the key and stick axes into the horizontal and vertical
 * axes of the world's Input. ReadInput starts or ends the drag, measures it in canvas pixels and
 * passes it through AxesFor, while BaseScreen and KnobScreen map the same state back to screen
 * pixels for drawing. The holdingAxes flag remembers that the last axes came from here, so that
 * ReadInput or Release zeroes them once and then leaves them to others.
 */
#include "platform/overlays/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/Tap.h"
#include "platform/scene/World.h"

namespace tf {

// With radius 90 and dead zone 0.12, a drag of 45 gives len 0.5 and a deflection of 0.38 / 0.88,
// about 0.43; from 90 on it is 1. The 0.95 cap keeps the divisor above zero, and the early return
// keeps a zero len out of the division.
Vec2 Joystick::AxesFor(Vec2 offset) const {
  float r = radius > 1e-3f ? radius : 1e-3f;
  Vec2 d = offset / r;
  float len = d.Length();
  float dz = std::clamp(deadZone, 0.0f, 0.95f);
  if (len <= dz) return {0, 0};
  float scaled = std::min(1.0f, (len - dz) / (1 - dz));
  Vec2 axes = d * (scaled / len);
  return {std::clamp(axes.x, -1.0f, 1.0f), std::clamp(axes.y, -1.0f, 1.0f)};
}

Vec2 Joystick::BaseScreen(Vec2 viewSize) const {
  if (state_.value.dragging && !fixedBase) return state_.value.origin;
  Canvas* c = OwnerCanvas();
  return c ? c->ToScreen(CanvasPosition(), viewSize) : Vec2{};
}

Vec2 Joystick::KnobScreen(Vec2 viewSize) const {
  Vec2 base = BaseScreen(viewSize);
  if (!state_.value.dragging) return base;
  Canvas* c = OwnerCanvas();
  float k = c ? c->Scale(viewSize) : 1;
  return {base.x + state_.value.knob.x * k, base.y - state_.value.knob.y * k};
}

void Joystick::ReadInput() {
  World& w = GetWorld();
  Input& in = w.mutableInput();
  State& s = state_.value;
  Canvas* canvas = OwnerCanvas();
  Vec2 view = in.viewSize;

  if (!s.dragging && in.pressBegan && in.pointerScreenValid && canvas) {
    ViewRect area = canvas->Area(view);
    Vec2 f{(in.pointerScreen.x - area.x) / std::max(area.w, 1.0f),
           (in.pointerScreen.y - area.y) / std::max(area.h, 1.0f)};
    bool inArea = f.x >= areaMin.x && f.x <= areaMax.x && f.y >= areaMin.y && f.y <= areaMax.y;
    // A press on a button, a field or a panel belongs to it, not to the joystick.
    if (inArea && !PointerTarget(w).AboveWorld()) {
      s.dragging = true;
      s.origin = in.pointerScreen;
    }
  }
  // Checked after the start above, so a press that begins and ends within one frame leaves no
  // drag.
  if (s.dragging && !in.pressHeld) s.dragging = false;

  Vec2 axes{0, 0};
  bool inUse = false;
  if (s.dragging) {
    float k = canvas ? canvas->Scale(view) : 1;
    if (k <= 0) k = 1;
    // Measured from the press point even with `fixedBase`, so a press off the base's centre
    // deflects nothing until it moves. Screen y grows downwards, hence the swapped subtraction.
    Vec2 offset{(in.pointerScreen.x - s.origin.x) / k, (s.origin.y - in.pointerScreen.y) / k};
    float len = offset.Length();
    s.knob = len > radius && len > 0 ? offset * (radius / len) : offset;
    axes = AxesFor(offset);
    inUse = true;
  } else {
    s.knob = {0, 0};
    Vec2 keys{std::clamp(in.keyHorizontal, -1.0f, 1.0f), std::clamp(in.keyVertical, -1.0f, 1.0f)};
    if (keys.x != 0 || keys.y != 0) {
      axes = keys;
      inUse = true;
    }
  }
  s.axes = axes;
  if (inUse) {
    in.horizontal = axes.x;
    in.vertical = axes.y;
    s.holdingAxes = true;
  } else if (s.holdingAxes) {
    in.horizontal = in.vertical = 0;
    s.holdingAxes = false;
  }
}

void Joystick::Release() {
  State& s = state_.value;
  s.dragging = false;
  s.knob = s.axes = {0, 0};
  if (s.holdingAxes) {
    Input& in = GetWorld().mutableInput();
    in.horizontal = in.vertical = 0;
    s.holdingAxes = false;
  }
}

void Joystick::OnActiveChanged(bool active) {
  if (!active) Release();
}

void Joystick::OnEnabledChanged() {
  if (!Enabled()) Release();
}

}  // namespace tf

// The on-screen joystick: it appears where a press begins inside its area of the overlay (or,
// with `fixedBase`, stays at its own place in a corner) and turns the drag into the axes
// "Horizontal" and "Vertical", each in [-1, 1] and exactly 0 at rest. The keyboard (WASD, arrows) and a gamepad's left
// stick, which the window puts into Input::keyHorizontal/keyVertical, feed the same axes, so game code reads one
// joystick.
//
// Whose axes: the joystick writes Input::horizontal/vertical only while it is in use (a drag,
// or keys or stick deflected) and once more, with 0, on the frame it goes back to rest. The
// rest of the time it leaves them alone, so an input script can set the axes itself. A hidden
// or disabled joystick puts back the axes it was holding to 0 and reads nothing.
//
// Frame order: the axes are written before the frame's physics steps, so the steps of a frame
// read the joystick as it is in that frame.
#pragma once

#include "platform/controls/Ui.h"

namespace tf {

class Joystick : public UiElement {
 public:
  // The area where a press brings the joystick up, as fractions of the overlay from its top
  // left corner: the left half by default.
  Vec2 areaMin{0, 0};
  Vec2 areaMax{0.5f, 1};
  float radius = 90;          // canvas pixels of knob travel for a full deflection
  float deadZone = 0.12f;     // fraction of `radius` that still reads as rest
  bool hideOnRelease = true;  // false: shown at its own position while not pressed
  // true: the base never leaves its own position; a press anywhere in the area drags the knob
  // from there, so the joystick keeps to its corner and off the fight.
  bool fixedBase = false;
  Sprite baseSprite{"joystick_base"};
  Sprite knobSprite{"joystick_knob"};
  Color color{1, 1, 1, 0.85f};
  TF_COMPONENT_OF(Joystick, UiElement, areaMin, areaMax, radius, deadZone, hideOnRelease, fixedBase, baseSprite,
                  knobSprite, color)

  Joystick() {
    size = {200, 200};
    ReadsInput();
  }

  bool Dragging() const { return state_.value.dragging; }
  Vec2 Axes() const { return state_.value.axes; }
  // Whether the joystick is drawn now, and where (screen pixels).
  bool Visible() const { return state_.value.dragging || !hideOnRelease; }
  Vec2 BaseScreen(Vec2 viewSize) const;
  Vec2 KnobScreen(Vec2 viewSize) const;

  void ReadInput() override;
  void OnActiveChanged(bool active) override;
  void OnEnabledChanged() override;

  // A drag offset (canvas pixels, y up) turned into axes: the dead zone reads as exactly 0,
  // the rest is rescaled so that the axes grow smoothly from 0 to 1 at `radius`.
  Vec2 AxesFor(Vec2 offset) const;

 private:
  void Release();
  struct State {
    bool dragging = false;
    bool holdingAxes = false;  // the last axes written were ours
    Vec2 origin;               // screen pixels where the drag began
    Vec2 knob;                 // canvas pixels from the origin
    Vec2 axes;
  };
  Transient<State> state_;
};

}  // namespace tf

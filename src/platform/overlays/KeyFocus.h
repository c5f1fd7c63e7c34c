// The keyboard's (and a gamepad's) way through the controls: one control at a time has the
// focus, Tab and Shift+Tab walk them in the order they stand on the screen (rows from the top,
// each from the left), the arrows move to the nearest one that way, and Enter presses the
// focused one as a tap at its centre would, so the press goes the one way every press goes
// (controls/Tap.h). A control is focusable when a press at its centre would reach it: a shown
// panel takes every press it covers, so while one is up the focus stays on the panel's own
// controls.
//
// The focus is shown (FocusRect) from the first key that moves it until the next pointer press.
// While the on-screen joystick is live (a fight) the arrows steer the fighter instead; Tab and
// Enter still work.
//
// Call Apply before each frame, after the frame's input is read (the window's and a script's),
// and before a recording takes the frame's input: a press it makes is recorded as a tap.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/draw/Render.h"
#include "platform/scene/Ref.h"

namespace tf {

class World;

// A control the focus can rest on, where it stands on the screen.
struct Focusable {
  ObjectRef object;
  ViewRect rect;         // screen pixels
  Vec2 worldPoint;       // what a press at its centre points at in the world
  bool overlay = false;  // an overlay control (else a world collider)
};

// The focusable controls of this frame in focus order.
std::vector<Focusable> FocusableControls(World& world);

class KeyFocus {
 public:
  void Apply(World& world);
  // The focused control's screen rectangle (as Apply found it) while the focus is shown.
  std::optional<ViewRect> FocusRect() const;
  ObjectRef Focused() const { return focused_; }
  bool Shown() const { return shown_; }

 private:
  ObjectRef focused_;
  ViewRect rect_;
  bool shown_ = false;
  bool releaseNext_ = false;  // the press made last frame ends this frame
};

}  // namespace tf

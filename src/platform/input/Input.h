// What the player did this frame, filled by the window (SDL) or by an input script before
// the frame runs. Game code reads only this.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Math.h"

namespace tf {

// Whether a pair of joystick axes is one the game reads: two numbers, each in [-1, 1] (not a
// number, or an infinity, is not). Every way input comes in (a script, a recording, a gamepad)
// refuses other values before the world sees them.
constexpr bool AxesInRange(float h, float v) { return h >= -1 && h <= 1 && v >= -1 && v <= 1; }

struct Input {
  // A press begins this frame: the first touch or the left button going down.
  bool pressBegan = false;
  bool pressHeld = false;
  bool pressEnded = false;
  Vec2 pointerScreen;  // pixels, origin top left
  // True when pointerScreen is a real pointer (a window's mouse or touch). Scripted taps give a
  // world point only; the overlay then finds the screen point through the main camera.
  bool pointerScreenValid = false;
  Vec2 pointerWorld;  // through the main camera
  bool pointerWorldValid = false;
  // The drawable size in pixels, set by the window (or the screenshot size when headless).
  Vec2 viewSize{1280, 720};
  bool secondaryHeld = false;  // right mouse button
  bool backPressed = false;    // Escape: the device back key
  // The joystick's two axes, each in [-1, 1], exactly 0 at rest.
  float horizontal = 0, vertical = 0;
  // Keyboard (WASD, arrows) and the gamepad's left stick, each in [-1, 1], set by the window.
  // The on-screen joystick folds them into horizontal/vertical, so game code reads one joystick.
  float keyHorizontal = 0, keyVertical = 0;
  // Text typed this frame (UTF-8) and editing keys, for focused input fields.
  std::string typedText;
  int backspaces = 0;
  // The keyboard focus over the controls this frame (Tab, Shift+Tab, the arrows, Enter; a
  // gamepad's shoulder buttons, d-pad and A): overlays/KeyFocus.h moves it and presses the
  // focused control.
  struct Navigation {
    bool next = false, previous = false;
    bool left = false, right = false, up = false, down = false;
    bool activate = false;
    bool Any() const { return next || previous || left || right || up || down || activate; }
  };
  Navigation navigation;
  // The window lost the keyboard focus this frame (the player turned to another window).
  bool focusLost = false;

  float GetAxis(std::string_view axis) const {
    if (axis == "Horizontal") return horizontal;
    if (axis == "Vertical") return vertical;
    return 0;
  }
  // Clears what lasts one frame; held state stays.
  void EndFrame() {
    pressBegan = pressEnded = backPressed = false;
    typedText.clear();
    backspaces = 0;
    navigation = {};
    focusLost = false;
  }
};

}  // namespace tf

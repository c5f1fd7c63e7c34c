// Turns SDL events into the world's Input before each frame: presses (first touch or left
// button), the pointer in screen and world coordinates, the right button, Escape as the back
// key, typed text and backspaces, the keyboard and gamepad axes, the keys and buttons that
// walk the controls (Input::navigation), the loss of the window's focus, and the weapon's drop:
// the right button, the Q key or a gamepad's X, held.
#pragma once

#include <SDL.h>

#include "platform/input/Input.h"

namespace tf {
class World;
}

namespace tf::sdl {

class InputPump {
 public:
  InputPump() = default;
  ~InputPump();
  InputPump(const InputPump&) = delete;
  InputPump& operator=(const InputPump&) = delete;

  // `pixelScale` turns window coordinates into drawable pixels (HiDPI).
  void Handle(const SDL_Event& e, Input& in, float pixelScale);
  // After the events of a frame: axes from the keys and the gamepad, the world point.
  void Finish(World& world, Vec2 viewSize);
  // Opens gamepads from now on (started after the first frame).
  void EnableGamepads();

 private:
  SDL_GameController* pad_ = nullptr;
  bool padsEnabled_ = false;
  // The drop's three ways, held; Finish writes Input::secondaryHeld when the three together
  // change (so a script's own mouse2down/mouse2up still hold between them).
  bool mouseSecondary_ = false, dropKey_ = false, dropButton_ = false;
  bool dropHeld_ = false;
};

// The key and the gamepad button that let go of the weapon (the right mouse button does too).
inline constexpr SDL_Scancode kDropKey = SDL_SCANCODE_Q;
inline constexpr SDL_GameControllerButton kDropButton = SDL_CONTROLLER_BUTTON_X;

// WASD and arrows into axes; a diagonal is as long as a straight push.
Vec2 KeyAxes(bool left, bool right, bool down, bool up);
// A stick reading (raw -32768..32767 per axis) into axes with a round dead zone.
Vec2 StickAxes(int rawX, int rawY);
// The keys' axes or the stick's, whichever pushes further; a stick reading that is not a pair of
// axes in [-1, 1] is no push at all.
Vec2 StrongerAxes(Vec2 keys, Vec2 stick);

}  // namespace tf::sdl

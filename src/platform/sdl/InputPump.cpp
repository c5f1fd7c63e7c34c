/*
 * Turns SDL events and the state of held keys and sticks into the World's Input. Handle takes one
 * event at a time and records presses, typed text and navigation, while Finish adds the movement
 * axes, merges the drop inputs and maps the pointer into the world. Finish belongs after the
 * frame's events, because it uses the pointer position and drop flags they leave behind. One-shot
 * flags such as pressBegan are set here but not cleared.
 */
#include "platform/sdl/InputPump.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/Render.h"
#include "platform/scene/World.h"

namespace tf::sdl {

namespace {
constexpr float kStickDeadZone = 0.2f;  // worn sticks rest off centre
}

Vec2 KeyAxes(bool left, bool right, bool down, bool up) {
  Vec2 v{static_cast<float>(right) - static_cast<float>(left), static_cast<float>(up) - static_cast<float>(down)};
  // Opposite keys cancel to 0. Right and up together give about (0.71, 0.71), whose length is 1,
  // so a diagonal is no stronger than a straight direction.
  if (v.x != 0 && v.y != 0) v = v * (1 / std::sqrt(2.0f));
  return v;
}

Vec2 StickAxes(int rawX, int rawY) {
  // SDL's stick y grows downward, hence the minus sign. The clamp catches -32768, which would
  // otherwise fall just below -1.
  Vec2 v{std::clamp(rawX / 32767.0f, -1.0f, 1.0f), std::clamp(-rawY / 32767.0f, -1.0f, 1.0f)};
  float len = v.Length();
  if (len <= kStickDeadZone) return {0, 0};
  // Stretches what lies beyond the dead zone back to 0 to 1, so movement starts gently at its
  // edge: a length of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. Corners longer than 1 are capped at 1.
  // The return above also keeps a zero length out of the division below.
  float scaled = std::min(1.0f, (len - kStickDeadZone) / (1 - kStickDeadZone));
  return v * (scaled / len);
}

// The longer vector wins whole and the two are never added; on a tie the keys win. A stick value
// out of range is ignored.
Vec2 StrongerAxes(Vec2 keys, Vec2 stick) {
  if (!AxesInRange(stick.x, stick.y)) return keys;
  return stick.Length() > keys.Length() ? stick : keys;
}

// The pad is closed while its subsystem is still running.
InputPump::~InputPump() {
  if (pad_) SDL_GameControllerClose(pad_);
  if (padsEnabled_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputPump::EnableGamepads() {
  if (padsEnabled_) return;
  padsEnabled_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!padsEnabled_) return;
  // Stops at the first controller that opens, as one pad is used at a time. The ones already
  // plugged in are looked for here; Handle takes a later one only while pad_ is null.
  for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
    if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
}

// Event positions are multiplied by scale before they are stored: at scale 2 an event at (100, 50)
// is kept as (200, 100).
void InputPump::Handle(const SDL_Event& e, Input& in, float scale) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      in.pointerScreen = {e.motion.x * scale, e.motion.y * scale};
      in.pointerScreenValid = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      in.pointerScreen = {e.button.x * scale, e.button.y * scale};
      in.pointerScreenValid = true;
      // A second left press while one is held does not begin another.
      if (e.button.button == SDL_BUTTON_LEFT && !in.pressHeld) {
        in.pressBegan = true;
        in.pressHeld = true;
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        mouseSecondary_ = true;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      in.pointerScreen = {e.button.x * scale, e.button.y * scale};
      // Needs a held press, so a release arriving after focus loss has ended the press does not
      // end it twice.
      if (e.button.button == SDL_BUTTON_LEFT && in.pressHeld) {
        in.pressHeld = false;
        in.pressEnded = true;
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        mouseSecondary_ = false;
      }
      break;
    case SDL_WINDOWEVENT:
      // A press cannot outlive the window's focus (the button may be let go elsewhere).
      // Nor a held key or button.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        if (in.pressHeld) in.pressEnded = true;
        in.pressHeld = false;
        mouseSecondary_ = dropKey_ = dropButton_ = false;
        in.focusLost = true;
      }
      break;
    case SDL_KEYDOWN:
      // Back and activate ignore key repeat, so holding the key acts once; backspace, Tab and the
      // arrows do act on repeats. The drop key is matched by scancode, its place on the keyboard,
      // while the others go by the symbol the layout gives.
      if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !e.key.repeat)
        in.backPressed = true;
      else if (e.key.keysym.sym == SDLK_BACKSPACE)
        ++in.backspaces;
      else if (e.key.keysym.scancode == kDropKey)
        dropKey_ = true;
      else if (e.key.keysym.sym == SDLK_TAB)
        ((e.key.keysym.mod & KMOD_SHIFT) ? in.navigation.previous : in.navigation.next) = true;
      else if (e.key.keysym.sym == SDLK_LEFT)
        in.navigation.left = true;
      else if (e.key.keysym.sym == SDLK_RIGHT)
        in.navigation.right = true;
      else if (e.key.keysym.sym == SDLK_UP)
        in.navigation.up = true;
      else if (e.key.keysym.sym == SDLK_DOWN)
        in.navigation.down = true;
      else if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && !e.key.repeat)
        in.navigation.activate = true;
      break;
    case SDL_KEYUP:
      if (e.key.keysym.scancode == kDropKey) dropKey_ = false;
      break;
    case SDL_TEXTINPUT:
      in.typedText += e.text.text;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For this event, which is a device index, as SDL_GameControllerOpen expects; in the removal
      // event below it is an instance id, so it is compared with the open pad's id.
      if (padsEnabled_ && !pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
          in.backPressed = true;
          break;
        case kDropButton:
          dropButton_ = true;
          break;
        case SDL_CONTROLLER_BUTTON_A:
          in.navigation.activate = true;
          break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
          in.navigation.next = true;
          break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
          in.navigation.previous = true;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          in.navigation.left = true;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          in.navigation.right = true;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          in.navigation.up = true;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          in.navigation.down = true;
          break;
        default:
          break;
      }
      break;
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button == kDropButton) dropButton_ = false;
      break;
    default:
      break;
  }
}

void InputPump::Finish(World& world, Vec2 viewSize) {
  Input& in = world.mutableInput();
  in.viewSize = viewSize;
  // Held keys are read from SDL's own state array, which SDL updates as events are pumped and
  // which must not be freed.
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  Vec2 axes = KeyAxes(k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT], k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT],
                      k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN], k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP]);
  if (pad_)
    axes = StrongerAxes(axes, StickAxes(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX),
                                        SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY)));
  in.keyHorizontal = axes.x;
  in.keyVertical = axes.y;
  // The three drop inputs act as one: letting go of the key while the right mouse button is down
  // changes nothing. secondaryHeld is written only when the combined state differs from the last
  // one, so between changes it keeps whatever it holds.
  if (const bool drop = mouseSecondary_ || dropKey_ || dropButton_; drop != dropHeld_) {
    in.secondaryHeld = drop;
    dropHeld_ = drop;
  }
  ObjectRef camObj = world.MainCamera();
  const Camera* cam = camObj ? camObj.Get()->GetComponent<Camera>() : nullptr;
  // Without a main camera or a pointer position so far, pointerWorld keeps its old value and is
  // marked invalid, so the flag has to be checked before it is used.
  in.pointerWorldValid = cam && in.pointerScreenValid;
  if (in.pointerWorldValid) in.pointerWorld = cam->ScreenToWorld(in.pointerScreen, viewSize);
}

}  // namespace tf::sdl

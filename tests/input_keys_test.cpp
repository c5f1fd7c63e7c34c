// The window's keys and gamepad buttons into the frame's input: the keys that walk and press
// the controls, the drop held by any of its three ways, and the loss of the window's focus,
// which lets go of whatever was held.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/sdl/InputPump.h"

namespace tf {
namespace {

// Builds a key press by default; pass SDL_KEYUP for the release. Keys other than Q get an unknown
// scancode, so they cannot be taken for the drop key by their place.
SDL_Event Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint32 type = SDL_KEYDOWN) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  // The drop key goes by its place on the keyboard (any layout); the rest by what they say.
  e.key.keysym.scancode = sym == SDLK_q ? sdl::kDropKey : SDL_SCANCODE_UNKNOWN;
  e.key.keysym.mod = mod;
  return e;
}
SDL_Event Pad(SDL_GameControllerButton b, Uint32 type = SDL_CONTROLLERBUTTONDOWN) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = static_cast<Uint8>(b);
  return e;
}
SDL_Event Window(SDL_WindowEventID what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(what);
  return e;
}
SDL_Event Mouse(Uint8 button, Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  return e;
}

TEST(WindowKeys, KeysAndPadButtonsWalkAndPressTheControls) {
  using Nav = Input::Navigation;
  // The pointer to member lets one loop check a different flag for each event.
  struct Row {
    const char* what;
    SDL_Event event;
    bool Nav::*field;
  };
  const Row rows[] = {
      {"Tab", Key(SDLK_TAB), &Nav::next},
      {"Shift+Tab", Key(SDLK_TAB, KMOD_LSHIFT), &Nav::previous},
      {"left", Key(SDLK_LEFT), &Nav::left},
      {"right", Key(SDLK_RIGHT), &Nav::right},
      {"up", Key(SDLK_UP), &Nav::up},
      {"down", Key(SDLK_DOWN), &Nav::down},
      {"Enter", Key(SDLK_RETURN), &Nav::activate},
      {"keypad Enter", Key(SDLK_KP_ENTER), &Nav::activate},
      {"pad A", Pad(SDL_CONTROLLER_BUTTON_A), &Nav::activate},
      {"pad right shoulder", Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), &Nav::next},
      {"pad left shoulder", Pad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), &Nav::previous},
      {"pad d-pad left", Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), &Nav::left},
      {"pad d-pad right", Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), &Nav::right},
      {"pad d-pad up", Pad(SDL_CONTROLLER_BUTTON_DPAD_UP), &Nav::up},
      {"pad d-pad down", Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN), &Nav::down},
  };
  for (const Row& r : rows) {
    // A new input and pump for each row, so no flag or held button carries over from the row
    // before.
    Input in;
    sdl::InputPump pump;
    pump.Handle(r.event, in, 1);
    EXPECT_TRUE(in.navigation.*(r.field)) << r.what;
    // The bools add up as 0 or 1, so a sum of 1 together with the check above means the expected
    // flag is the only one set. Shift+Tab that also raised next would give 2.
    EXPECT_EQ(in.navigation.next + in.navigation.previous + in.navigation.left + in.navigation.right +
                  in.navigation.up + in.navigation.down + in.navigation.activate,
              1)
        << r.what << " is one key";
    in.EndFrame();
    EXPECT_FALSE(in.navigation.Any()) << r.what << " lasts one frame";
  }
}

TEST(WindowKeys, TheDropIsHeldWhileAnyOfItsWaysIsHeldAndTheFocusLossLetsGoOfAll) {
  test::Fixture f;
  // An empty scene is enough: the world is here for its input and for Finish.
  f.Load(R"({"objects": []})");
  Input& in = f.world->mutableInput();
  sdl::InputPump pump;
  // Both calls are needed for each event: Handle takes it in, and the held state is read only
  // after Finish.
  auto step = [&](const SDL_Event& e) {
    pump.Handle(e, in, 1);
    pump.Finish(*f.world, in.viewSize);
  };
  step(Key(SDLK_q));
  EXPECT_TRUE(in.secondaryHeld);
  // Each way goes down before the one before it is let go, so the number of ways held runs 1, 2,
  // 1, 2, 1, 0. The drop has to stay held until the last of them; a single flag cleared by any
  // release would fail at the first key up.
  step(Mouse(SDL_BUTTON_RIGHT, SDL_MOUSEBUTTONDOWN));
  step(Key(SDLK_q, KMOD_NONE, SDL_KEYUP));
  EXPECT_TRUE(in.secondaryHeld) << "the right button still holds it";
  step(Pad(sdl::kDropButton));
  step(Mouse(SDL_BUTTON_RIGHT, SDL_MOUSEBUTTONUP));
  EXPECT_TRUE(in.secondaryHeld) << "the pad's button still holds it";
  step(Pad(sdl::kDropButton, SDL_CONTROLLERBUTTONUP));
  EXPECT_FALSE(in.secondaryHeld);

  // No key up follows this press, so the focus loss alone has to end the hold. The pointer's press
  // is set straight on the input, and it has to end with pressEnded raised, not just vanish.
  step(Key(SDLK_q));
  in.pressBegan = in.pressHeld = true;
  step(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(in.focusLost);
  EXPECT_FALSE(in.secondaryHeld) << "a key let go elsewhere is let go here";
  EXPECT_FALSE(in.pressHeld);
  EXPECT_TRUE(in.pressEnded);
  in.EndFrame();
  EXPECT_FALSE(in.focusLost) << "lasts one frame";
  // A script's own hold stays between the window's changes.
  in.secondaryHeld = true;
  // No event came since the focus loss and none of the pump's ways is held, so a Finish that
  // copied its own state every time would clear this hold.
  pump.Finish(*f.world, in.viewSize);
  EXPECT_TRUE(in.secondaryHeld);
}

}  // namespace
}  // namespace tf

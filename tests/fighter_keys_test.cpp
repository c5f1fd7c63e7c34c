// The battle from the keyboard or a gamepad: the drop key and the pad's drop button let go of
// the hero's weapon as the right mouse button does, and a window that loses its focus mid-battle
// leaves the battle paused as the pause button does.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "BattleFixtures.h"
#include "platform/sdl/InputPump.h"

namespace tf {
namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  return e;
}
SDL_Event PadEvent(Uint32 type, SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

TEST(DropKeys, TheDropKeyAndThePadsDropButtonLetGoOfTheHerosWeapon) {
  struct Row {
    const char* how;
    SDL_Event down, up;
  };
  const Row rows[] = {
      {"the Q key", KeyEvent(SDL_KEYDOWN, sdl::kDropKey), KeyEvent(SDL_KEYUP, sdl::kDropKey)},
      {"the pad's X", PadEvent(SDL_CONTROLLERBUTTONDOWN, sdl::kDropButton),
       PadEvent(SDL_CONTROLLERBUTTONUP, sdl::kDropButton)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    test::Fixture f;
    test::BattleArena arena;
    arena.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {10, 0});
    arena.Weapon("Sword", "weapons/short_sword", {-10, 0});
    f.Load(arena.Json());
    test::Arm(f, "HERO", "Sword");
    Controll& hero = test::ControllOf(f, "HERO");
    ASSERT_TRUE(hero.weapon);
    sdl::InputPump pump;
    Input& in = f.world->mutableInput();
    pump.Handle(r.down, in, 1);
    pump.Finish(*f.world, in.viewSize);
    EXPECT_TRUE(in.secondaryHeld);
    f.Frames(2);
    EXPECT_FALSE(hero.weapon) << "dropped";
    pump.Handle(r.up, in, 1);
    pump.Finish(*f.world, in.viewSize);
    EXPECT_FALSE(in.secondaryHeld) << "let go";
  }
}

class FocusLoss : public test::Arena {};

TEST_F(FocusLoss, LosingTheWindowsFocusMidBattlePausesItAsThePauseButtonDoes) {
  Build({});
  f.Frames(1);
  ASSERT_FALSE(Manager().Paused());
  Input& in = f.world->mutableInput();
  in.focusLost = true;
  f.Frames(1);
  EXPECT_TRUE(Manager().Paused());
  EXPECT_EQ(f.world->time().timeScale, 0);
  EXPECT_FALSE(At("Canvas").ActiveSelf()) << "the overlay goes as for the pause button";
  in.focusLost = true;  // lost again while paused: still paused
  f.Frames(1);
  EXPECT_TRUE(Manager().Paused());
  Tap("b_play");
  EXPECT_EQ(f.world->time().timeScale, 1) << "resumed from the pause panel";
}

TEST_F(FocusLoss, AnEndedBattleOrAnOfferHoldingTheGameIsLeftAsItIs) {
  Build({});
  f.Frames(1);
  Manager().gameEnd = true;
  f.world->mutableInput().focusLost = true;
  f.Frames(1);
  EXPECT_FALSE(Manager().Paused()) << "the battle is over";
  Manager().gameEnd = false;
  f.world->time().timeScale = 0;  // an offer's dialog holds the game
  f.world->mutableInput().focusLost = true;
  f.Frames(1);
  EXPECT_FALSE(Manager().Paused());
}

}  // namespace
}  // namespace tf

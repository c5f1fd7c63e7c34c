// The engine knows no game and no SDL.
#include "platform/sdl/Window.h"
#include "battle/Stats.h"

// Which way a window paints: on the graphics card through SDL's accelerated renderer, or in
// memory by our own rasteriser, shown as one texture through SDL's software renderer. A GL
// that is itself a software rasteriser (Mesa's llvmpipe and softpipe, SwiftShader) counts as no
// graphics card: it would paint the same pixels on the processor, slower, and hold a JIT's
// memory besides.
#pragma once

#include <SDL.h>

#include <string_view>

#include "platform/sdl/Owned.h"

namespace tf::sdl {

// Whether a GL_RENDERER string names a software rasteriser.
bool IsSoftwareGl(std::string_view glRenderer);

// Whether this machine can have a graphics card's GL at all: false on Linux with neither a DRM
// render node nor an NVIDIA device (every GL there is a software one, so none is started).
bool MayHaveGraphicsCard();

struct ChosenRenderer {
  OwnedRenderer renderer;
  bool inMemory = false;  // paint in memory and show one texture
};

// The renderer for `window`: the graphics card's with vsync where there is one, else SDL's
// software renderer. Null renderer when neither can be had (SDL_GetError says why).
ChosenRenderer ChooseRenderer(SDL_Window* window);

}  // namespace tf::sdl

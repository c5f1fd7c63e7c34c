// The game's font as the painter draws with it, and how large a text's block comes out: the
// rectangle a text item of the draw list covers on screen, measured as it is painted.
#pragma once

#include <SDL_ttf.h>

#include <optional>
#include <string>

#include "platform/base/Math.h"
#include "platform/frame/DrawList.h"

namespace tf::sdl {

// The game's font (DejaVu Sans, bold or regular) at a line height of `pixels`; nullptr when it
// cannot be had (SDL_ttf does not start, the font is not installed). Kept open for the program's
// life and shared by every caller.
TTF_Font* GameFont(int pixels, bool bold);

// The whole pixel line height a text item of `fontPixels` is drawn at.
int TextPixels(float fontPixels);

// The text's block in pixels (width of its longest line, height of its lines), wrapped at
// `wrapWidth` when that is above 0, as the painter renders it; {0, 0} for an empty text or no
// font.
Vec2 TextBlockSize(const std::string& text, int pixels, bool bold, int wrapWidth);

// The screen rectangle a text item covers, unturned (its anchor and alignment applied), or
// nullopt when it is turned or shows nothing.
std::optional<ViewRect> TextItemRect(const DrawItem& text);

}  // namespace tf::sdl

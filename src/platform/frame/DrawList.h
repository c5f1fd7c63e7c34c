// What one frame shows, as a flat list of screen-space items: the world through the main
// camera (sprites, world texts, lines, particles), then the overlay. The window layer only
// paints this list, so the drawing rules live here and are tested without a display.
//
// World order: larger z (farther from the camera) first, then sortingOrder, then creation
// order. The overlay follows: canvases under `kPopupSortingOrder`, by sorting order, each tree
// parents first. Then the pop-up layer: world drawables with a sorting order of
// `kPopupSortingOrder` or more (the pause menu, offers, end screens, chest windows, the menu's
// reward panels and calendar), stacked by sorting order (then z, then creation), so a pop-up's
// backdrop dims the overlay's controls too and nothing of the game is drawn over a pop-up. Last
// come the canvases of `kPopupSortingOrder` or more: the back key's quit question and game-over
// panel, which speak over any screen, and the services' (an ad, a reminder's banner) from
// `kServiceCanvasOrder` up. A press goes to what is drawn on top of it (controls/Tap.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/draw/DrawRank.h"
#include "platform/draw/Render.h"
#include "platform/scene/Ref.h"

namespace tf {

class World;
class SpriteCatalog;

struct DrawItem {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  // Quad: a sprite (or a solid colour when `sprite` is empty) mapped onto four screen corners
  // in the order top left, top right, bottom right, bottom left of the picture.
  std::string sprite;
  std::array<Vec2, 4> corners;
  float uMax = 1;       // the part of the picture shown from the left (fill bars)
  float pixelSize = 0;  // the picture's larger side on screen, for the raster size
  Color color{1, 1, 1, 1};
  // Text: anchored at `corners[0]`, which is the left end, the middle or the right end of the
  // block's vertical centre for alignment -1, 0, 1; turned `angle` degrees clockwise.
  std::string text;
  float fontPixels = 16;
  int align = 0;
  bool bold = false;
  float angle = 0;
  float wrapWidth = 0;        // pixels; 0: no wrapping
  Color outline{0, 0, 0, 0};  // drawn around the letters when not clear
  float outlineWidth = 0;     // pixels
  bool caret = false;         // a text field's caret after the text
  bool overlay = false;       // drawn above the world, not clipped to the camera's picture
  ObjectRef source;           // the object whose component or overlay element gave the item
  // Every field, so two frames of equal lists show the same picture.
  bool operator==(const DrawItem&) const = default;
};

// `fontPixels` is a text's line height; its capital letters and digits stand this share of it
// in the game's font (DejaVu Sans: caps 0.729 em on a line of 1.164 em).
inline constexpr float kCapHeightPerLine = 0.729f / 1.164f;
// How tall a text's capital letters and digits stand on screen, in pixels.
inline float TextHeightPixels(const DrawItem& text) { return text.fontPixels * kCapHeightPerLine; }

struct DrawList {
  Vec2 viewSize;
  ViewRect viewport;  // where the world is shown (the rest are bars)
  bool hasCamera = false;
  Color background{0, 0, 0, 1};
  std::vector<DrawItem> items;
  bool operator==(const DrawList&) const = default;
};

// The keyboard focus's ring: a bright frame just outside `around` (screen pixels), drawn over
// everything else of the frame.
void AddFocusRing(DrawList& list, const ViewRect& around);

// Builds the frame's list for a view of `viewSize` pixels. Sprites missing from the catalogue
// keep their name (the painter shows a placeholder) and are 1 x 1 world units.
DrawList BuildDrawList(World& world, Vec2 viewSize, const SpriteCatalog& catalog);

}  // namespace tf

// What a press hits: the one answer every tap handler of the game reads, so that a press goes
// to what is drawn on top of it and to nothing under it.
//
// From the top, as the frame is drawn (frame/DrawList.h): the overlay's canvases of
// `kPopupSortingOrder` and up (the services', the back key's panels), then the world's pop-up
// layer (colliders whose object draws at `kPopupSortingOrder` or more: by sorting order, then z,
// then the later created), then the canvases under it, then the rest of the world's colliders
// (by z, nearest the camera first, then sorting order, then the later created). A collider ranks
// as its object draws; an object that draws nothing ranks as its nearest ancestor that does.
//
// A pop-up's backdrop takes every press it covers: in the world it carries a `PressCatcher` (or
// a collider tagged "Untagged"), on a canvas a picture that catches presses. A press on it hits
// the backdrop, so nothing under the panel answers it.
#pragma once

#include <optional>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class World;
class Collider2D;
class UiElement;

// A rectangle of the world that takes the presses on it and nothing else: a pop-up's backdrop.
// It is no part of the simulation (no body touches it, and a battle plays the same with it or
// without), and it ranks as its object draws, like a collider. `size` is in world units,
// centred on the object, turned and scaled with it.
class PressCatcher : public Component {
 public:
  Vec2 size{1, 1};
  TF_COMPONENT(PressCatcher, size)
  bool Contains(Vec2 worldPoint) const;
};

struct TapTarget {
  // At most one of the three is set.
  UiElement* element = nullptr;     // an overlay control, or a picture that only stops the press
  Collider2D* collider = nullptr;   // a world collider (a control, a cell, a backdrop)
  PressCatcher* catcher = nullptr;  // a world backdrop that only stops the press
  bool popup = false;               // the world hit is drawn in the pop-up layer

  explicit operator bool() const { return element || collider || catcher; }
  GameObject* Object() const;
  // Something drawn over the world's own layer has the press (a control, a panel, a pop-up).
  bool AboveWorld() const { return element || popup; }
};

// What a press at this point would hit: `screen` for the overlay, `world` for colliders (either
// may be missing).
TapTarget TapAt(World& world, std::optional<Vec2> screen, std::optional<Vec2> worldPoint);
// What the pointer is over this frame (scripted taps give a world point only; the screen point
// is then found through the main camera).
TapTarget PointerTarget(World& world);
// The world collider hit by the press that begins this frame, or nullptr: no press began, or
// something drawn above the collider (a control, a panel's backdrop) has the press.
Collider2D* PressedCollider(World& world);

}  // namespace tf

/*
 * Works out what a point hits by gathering the world's candidates first, then weighing them
 * against the overlay. PressedCollider asks PointerTarget, which turns this frame's input into
 * points for TapAt. TapAt keeps one topmost world hit on each side of kPopupSortingOrder and
 * returns the first answer from the top down.
 */
#include "platform/controls/Tap.h"

#include <cmath>
#include <limits>

#include "platform/controls/Ui.h"
#include "platform/draw/DrawRank.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace tf {

// The inverse transform undoes the object's turn and scale, so a plain half-size test is enough.
// Edges count: with size 4x2, local (2, 1) is inside and (2.1, 0) is not.
bool PressCatcher::Contains(Vec2 worldPoint) const {
  Vec3 local = Object().InverseTransformPoint({worldPoint.x, worldPoint.y, Object().Position().z});
  return std::abs(local.x) <= size.x * 0.5f && std::abs(local.y) <= size.y * 0.5f;
}

GameObject* TapTarget::Object() const {
  if (element) return &element->Object();
  if (collider) return &collider->Object();
  if (catcher) return &catcher->Object();
  return nullptr;
}

namespace {

// The topmost world hit of one layer (the pop-up layer, or the world's own under the overlay).
struct WorldHit {
  Collider2D* collider = nullptr;
  PressCatcher* catcher = nullptr;
  std::optional<WorldDrawRank> rank;
  // A held hit gives way only when it is drawn before the new one, so the order of offers matters
  // only between equals.
  void Offer(const WorldDrawRank& r, Collider2D* c, PressCatcher* p) {
    if (rank && !DrawnBefore(*rank, r)) return;
    rank = r;
    collider = c;
    catcher = p;
  }
  bool Hit() const { return rank.has_value(); }
  TapTarget Target() const { return {.collider = collider, .catcher = catcher, .popup = rank && rank->Popup()}; }
};

}  // namespace

TapTarget TapAt(World& world, std::optional<Vec2> screen, std::optional<Vec2> worldPoint) {
  WorldHit popup, below;
  if (worldPoint) {
    auto offer = [&](GameObject& o, Collider2D* c, PressCatcher* p) {
      WorldDrawRank rank = RankOf(o);
      (rank.Popup() ? popup : below).Offer(rank, c, p);
    };
    for (Collider2D* c : world.physics().OverlapPointAll(*worldPoint))
      if (!c->BeingRemoved() && !c->Object().BeingRemoved()) offer(c->Object(), c, nullptr);
    // Catchers are not in the physics world, so the overlap query cannot find them and the objects
    // are scanned instead.
    for (GameObject* o : world.AllObjects()) {
      if (!o->ActiveInHierarchy() || o->BeingRemoved()) continue;
      if (auto* p = o->GetComponent<PressCatcher>(); p && p->Enabled() && p->Contains(*worldPoint))
        offer(*o, nullptr, p);
    }
  }
  auto element = [&](bool abovePopups) -> UiElement* {
    if (!screen) return nullptr;
    return UiElementAt(world, *screen, abovePopups ? kPopupSortingOrder : std::numeric_limits<int>::min(),
                       abovePopups ? std::numeric_limits<int>::max() : kPopupSortingOrder);
  };
  // These four tests are the drawing order from the top down; swapping any two lets a press
  // through to something covered.
  if (UiElement* e = element(true)) return {.element = e};
  if (popup.Hit()) return popup.Target();
  if (UiElement* e = element(false)) return {.element = e};
  if (below.Hit()) return below.Target();
  return {};
}

TapTarget PointerTarget(World& world) {
  const Input& in = world.input();
  std::optional<Vec2> point;
  if (in.pointerWorldValid) point = in.pointerWorld;
  return TapAt(world, PointerScreen(world), point);
}

Collider2D* PressedCollider(World& world) {
  if (!world.input().pressBegan) return nullptr;
  return PointerTarget(world).collider;
}

}  // namespace tf

// Where a world drawable sits in the frame: the layers the draw list (frame/DrawList.h) paints
// in and the order inside them, which a press follows too (controls/Tap.h).
#pragma once

#include <cstdint>
#include <optional>

namespace tf {

class Component;
class GameObject;

inline constexpr int kPopupSortingOrder = 50;
inline constexpr int kServiceCanvasOrder = 900;

// Where a world drawable (or a collider, ranked as its object draws) sits in the frame.
struct WorldDrawRank {
  float z = 0;
  int order = 0;
  uint64_t serial = 0;  // creation order
  bool Popup() const { return order >= kPopupSortingOrder; }
};
// Whether `a` is drawn before `b` (under it): the world under the pop-up layer, the world by z
// then sorting order, the pop-ups by sorting order then z; creation order last.
bool DrawnBefore(const WorldDrawRank& a, const WorldDrawRank& b);
// The sorting order of a world drawable (sprite, world text, line, particles), or nullopt.
std::optional<int> DrawableOrder(Component& c);
// The rank of an object that draws: its drawables' largest sorting order, or that of its nearest
// ancestor that draws (a collider on a bare child of a panel), 0 when none does.
WorldDrawRank RankOf(const GameObject& o);

}  // namespace tf

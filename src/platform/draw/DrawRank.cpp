/*
 * Ranks world drawables for painting: RankOf builds a rank from an object and its ancestors, and
 * DrawnBefore compares two ranks.
 */
#include "platform/draw/DrawRank.h"

#include "platform/draw/Render.h"
#include "platform/scene/GameObject.h"

namespace tf {

bool DrawnBefore(const WorldDrawRank& a, const WorldDrawRank& b) {
  // When just one is a pop-up it goes on top whatever its z: order 50 covers order 49 even if the
  // latter is nearer.
  if (a.Popup() != b.Popup()) return b.Popup();
  if (a.Popup() && a.order != b.order) return a.order < b.order;
  if (a.z != b.z) return a.z > b.z;
  if (a.order != b.order) return a.order < b.order;
  return a.serial < b.serial;
}

std::optional<int> DrawableOrder(Component& c) {
  if (auto* s = As<SpriteRenderer>(c)) return s->sortingOrder;
  if (auto* t = As<TextMesh>(c)) return t->sortingOrder;
  if (auto* l = As<LineRenderer>(c)) return l->sortingOrder;
  if (auto* p = As<ParticleSystem>(c)) return p->sortingOrder;
  return std::nullopt;
}

WorldDrawRank RankOf(const GameObject& o) {
  WorldDrawRank rank{o.Position().z, 0, o.Serial()};
  // Only the order can come from an ancestor; z and serial remain the object's own.
  for (const GameObject* at = &o; at; at = at->ParentPtr()) {
    std::optional<int> order;
    for (auto& c : at->Components())
      if (auto own = DrawableOrder(*c); own && (!order || *own > *order)) order = own;
    if (order) {
      rank.order = *order;
      break;
    }
  }
  return rank;
}

}  // namespace tf

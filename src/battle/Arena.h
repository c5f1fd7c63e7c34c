// What a fighter asks of the battle it fights in, and what it tells it. The battle manager
// ("_MainConfig") answers, so a fighter's health needs nothing of the manager's own make.
#pragma once

#include <cstddef>

#include "platform/scene/Component.h"

namespace tf {

class World;

class Arena {
 public:
  // The body in fighter slot `slot` (0 is the hero's); stops naming the battle when it has none.
  virtual ObjectRef FighterSlot(size_t slot) const = 0;
  // A story battle that has not ended: a fallen hero may be offered a revive.
  virtual bool OffersStoryRevive() const = 0;
  // The hero has fallen for good.
  virtual void Defeat() = 0;
  // A bot has fallen apart.
  virtual void BotFell() = 0;
  // The component that answers, for guarding its faults.
  virtual Component& Answering() = 0;

 protected:
  ~Arena() = default;
};

// The arena of the scene's battle; stops when the scene has no battle manager.
Arena& RequireArena(World& world);

}  // namespace tf

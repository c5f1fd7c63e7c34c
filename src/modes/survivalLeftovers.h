// What the fallen leave in a survival arena, kept from piling up over an endless run: every
// bot drops its weapon when it falls, and a run of forty kills would leave forty weapons
// lying about, heaped where the fights were, each a body that keeps the physics busy. Only
// the `keepFreeWeapons` weapons that lie free the shortest time stay; older free weapons go
// (their hit effects with them), and so do the empty roots of fallen bots.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class survivalLeftovers : public Component {
 public:
  int keepFreeWeapons = 3;                // free weapons allowed to lie about
  std::string fallenName = "Bot(Clone)";  // the name of the bots' roots
  float checkEvery = 1;                   // seconds between two sweeps
  float timer = 0;
  TF_COMPONENT(survivalLeftovers, keepFreeWeapons, fallenName, checkEvery, timer)

  void Update() override;

 private:
  Transient<std::vector<ObjectRef>> freeOrder_;  // free weapons, the longest-lying first
};

}  // namespace tf

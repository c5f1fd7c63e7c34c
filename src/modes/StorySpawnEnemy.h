// Enemies one after another in a story arena: only the first of `Enemys` is in the arena at
// the start; each time the one fighting falls, the next comes in at the spawn point farther
// from the hero.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class StorySpawnEnemy : public Component {
 public:
  std::vector<ObjectRef> Enemys;  // the enemies' "_BodyMain" objects, in order of appearance
  ObjectRef spawn1, spawn2;       // the two spawn points
  ObjectRef hero;                 // the hero's "_BodyMain", found when created
  int numEnemy = 0;               // index in Enemys of the enemy fighting now
  static constexpr std::string_view kNeeds[] = {objects::HERO};
  TF_COMPONENT(StorySpawnEnemy, Enemys, spawn1, spawn2, hero, numEnemy)

  // Brings in the next enemy at the spawn point farther from the hero (spawn2 on a tie).
  void ChechSpawns();

  void Awake() override;
  void Update() override;
};

}  // namespace tf

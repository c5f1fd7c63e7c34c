#include "modes/StorySpawnEnemy.h"

#include <fmt/format.h>

#include "platform/base/Errors.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {
GameObject& RootOf(const ObjectRef& body, size_t index) {
  GameObject* root = body->ParentPtr();
  if (!root) Stop(fmt::format("Enemys[{}] ({}) is not inside a fighter root", index, body->Path()));
  return *root;
}
}  // namespace

void StorySpawnEnemy::Awake() {
  for (size_t i = 1; i < Enemys.size(); ++i)
    if (Enemys[i] && Enemys[i] != Enemys[0]) RootOf(Enemys[i], i).SetActive(false);
  hero = GetWorld().Require(objects::HERO)->FindChild("_BodyMain");
  if (!hero) Stop("HERO has no child _BodyMain");
}

void StorySpawnEnemy::Update() {
  const auto now = static_cast<size_t>(numEnemy);
  // The last one fallen: there is no next; the battle manager ends the battle by its count.
  if (now + 1 >= Enemys.size()) return;
  if (!Enemys[now]) ChechSpawns();
}

void StorySpawnEnemy::ChechSpawns() {
  // Measured from the hero's body: the fighter's root stays where the fighter was placed
  // while its body flies about, so from there the "farther" point could be right by him.
  const Vec3 at = hero->Position();
  const float d1 = Distance(at, spawn1->Position());
  const float d2 = Distance(at, spawn2->Position());
  GameObject& spawn = d1 > d2 ? *spawn1 : *spawn2;
  if (static_cast<size_t>(numEnemy) + 1 >= Enemys.size()) return;
  ++numEnemy;
  const auto next = static_cast<size_t>(numEnemy);
  if (!Enemys[next]) return;  // gone before its turn: the next frame moves on past it
  GameObject& root = RootOf(Enemys[next], next);
  root.SetActive(true);
  root.SetPosition(spawn.Position());
}

}  // namespace tf

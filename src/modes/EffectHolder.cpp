/*
 * Makes a copy of an effect under the holder and moves the holder along with its target until its
 * time is up.
 */
#include "modes/EffectHolder.h"

#include "platform/scene/World.h"

namespace tf {

namespace {
constexpr float kHoldSeconds = 4;
}

void EffectHolder::DoScript(ObjectRef target) {
  World& world = GetWorld();
  obj = target;
  GameObject& effect = *effectTemplate;
  world.Instantiate(effect.Ref(), Object().Position(), effect.Rotation(), Object().Ref());
  world.Destroy(Object().Ref(), kHoldSeconds);
}

void EffectHolder::Update() {
  // Once the target is gone, the holder stays where it last was.
  if (GameObject* o = obj.Get()) Object().SetPosition(o->Position());
}

}  // namespace tf

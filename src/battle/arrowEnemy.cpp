/*
 * Keeps an arrow on the hero, turned towards a bot more than 20 units away, and parks it out of
 * view otherwise.
 */
#include "battle/arrowEnemy.h"

#include "platform/scene/World.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {
constexpr float kShownBeyond = 20;  // a nearer bot is on screen already
constexpr Vec3 kOutOfView{50, 50, 50};
}  // namespace

void arrowEnemy::Start() {
  Hero = GetWorld().Require(objects::HERO)->FindChild("_BodyMain");
  parentBot = Object().Parent();
  // Once detached it no longer goes when the bot does, so Update destroys it.
  Object().SetParent({});
}

void arrowEnemy::Update() {
  GameObject& self = Object();
  GameObject* bot = parentBot.Get();
  if (!bot) {
    GetWorld().Destroy(self.Ref());
    return;
  }
  GameObject* hero = Hero.Get();
  if (!hero) return;
  // Moved first, because the distance and the aim are both taken from the arrow's own position.
  self.SetPosition(hero->Position());
  if (Distance(self.Position(), bot->Position()) > kShownBeyond)
    self.LookAt(bot->Position());
  else
    self.SetPosition(kOutOfView);
}

}  // namespace tf

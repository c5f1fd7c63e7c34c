/*
 * Turns changes of the kill count into new bots: Start raises needResp for the first one, and
 * Update raises it again later and clears it after spawning.
 */
#include "modes/survivalRespawn.h"

#include "battle/MainConfig.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {
constexpr float kSideLineX = -27;  // world x that splits the survival arenas' two sides
}

void survivalRespawn::Start() {
  needResp = true;
  ObjectRef hero = GetWorld().Require(objects::HERO);
  HERO = hero->FindChild("_BodyMain");
  if (!HERO) HERO = hero;
}

void survivalRespawn::Update() {
  World& w = GetWorld();
  death = World::RequireOn<MainConfig>(Object()).deathNum;
  // Any difference counts once: a jump from 3 to 5 between frames brings one bot.
  if (death != oldDeath) needResp = true;
  // While the count is negative the request stays pending.
  if (death >= 0 && needResp) {
    CheckHeroPos();
    GameObject& bot = *botTemplate;
    w.Instantiate(botTemplate, resp->Position(), bot.Rotation());
    needResp = false;
  }
  oldDeath = death;
}

void survivalRespawn::CheckHeroPos() {
  // A hero at exactly -27 gets resp1.
  resp = GetWorld().Require(HERO->Position().x < kSideLineX ? objects::resp2 : objects::resp1);
}

}  // namespace tf

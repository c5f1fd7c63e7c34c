#include "modes/survivalRespawn.h"

#include "battle/MainConfig.h"
#include "platform/scene/World.h"

namespace tf {

namespace {
constexpr float kSideLineX = -27;  // world x that splits the survival arenas' two sides
}

void survivalRespawn::Start() {
  needResp = true;
  ObjectRef hero = GetWorld().Require("HERO");
  HERO = hero->FindChild("_BodyMain");
  if (!HERO) HERO = hero;
}

void survivalRespawn::Update() {
  World& w = GetWorld();
  death = World::RequireOn<MainConfig>(Object()).deathNum;
  if (death != oldDeath) needResp = true;
  if (death >= 0 && needResp) {
    CheckHeroPos();
    GameObject& bot = *botTemplate;
    w.Instantiate(botTemplate, resp->Position(), bot.Rotation());
    needResp = false;
  }
  oldDeath = death;
}

void survivalRespawn::CheckHeroPos() { resp = GetWorld().Require(HERO->Position().x < kSideLineX ? "resp2" : "resp1"); }

}  // namespace tf

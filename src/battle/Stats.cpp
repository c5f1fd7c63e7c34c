#include "battle/Stats.h"

namespace tf {

void Stats::DoDamage(float d, float stunCoef) {}
void Stats::RestoreHp(float rest) {}
void Stats::Revive() {}
void Stats::StartDeath() {}
void Stats::AddVelocity(Vec2 velo) {}
void Stats::DisarmCharacter() {}
void Stats::SetHpBar(ObjectRef hb) {}
void Stats::SetHpMax() {}
void Stats::SetMaxHp() {}
void Stats::Start() {}
void Stats::Update() {}

}  // namespace tf

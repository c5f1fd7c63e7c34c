#include "battle/Controll.h"

namespace tf {

void Controll::SetSkin(int skn) {}
void Controll::SetCharStats() {}
void Controll::SetWeapon(ObjectRef gg) {}
void Controll::ReleaseWeapon() {}
void Controll::MovePlayer(Vec2 move) {}
void Controll::StartFight() {}
void Controll::Start() {}
void Controll::FixedUpdate() {}

}  // namespace tf

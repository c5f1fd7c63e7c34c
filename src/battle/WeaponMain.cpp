#include "battle/WeaponMain.h"

namespace tf {

void WeaponMain::DoDamage(float dd, ObjectRef pp) {}
void WeaponMain::SetPlayer(ObjectRef pl) {}
void WeaponMain::StartEffect() {}
void WeaponMain::StopEffect() {}
void WeaponMain::Start() {}
void WeaponMain::Update() {}
void WeaponMain::OnCollisionEnter2D(const Collision2D& collision) {}

}  // namespace tf

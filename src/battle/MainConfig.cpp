#include "battle/MainConfig.h"

namespace tf {

void MainConfig::Victory() {}
void MainConfig::Defeat() {}
void MainConfig::StartFight() {}
void MainConfig::PauseStart() {}
void MainConfig::Awake() {}
void MainConfig::Start() {}
void MainConfig::Update() {}

}  // namespace tf

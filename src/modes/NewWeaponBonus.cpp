#include "modes/NewWeaponBonus.h"

#include <algorithm>

#include "battle/MainConfig.h"
#include "economy/ChestAnimOpen.h"
#include "platform/scene/World.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {

constexpr float kChestAfter = 1.5f;  // seconds after the victory
constexpr float kTowardViewer = 3;   // world units in front of the camera
constexpr float kParked = -99999;    // the timer once the chest exists

// A copy of the chest under the camera, 3 units toward the viewer.
ObjectRef ChestBeforeCamera(World& w, ObjectRef chestTemplate) {
  ObjectRef camera = w.MainCamera();
  GameObject& cam = *camera;
  ObjectRef chest = w.Instantiate(chestTemplate, cam.Position(), chestTemplate->Rotation());
  chest->SetParent(camera);
  chest->Translate(cam.Forward() * -kTowardViewer, Space::World);
  return chest;
}

// Counts the time shown; true in the frame the chest is due.
bool ChestDue(World& w, float& timer) {
  timer += w.time().deltaTime;
  if (timer <= kChestAfter) return false;
  timer = kParked;
  return true;
}

}  // namespace

void NewWeaponBonus::Update() {
  World& w = GetWorld();
  if (!ChestDue(w, timer)) return;
  ObjectRef chest = ChestBeforeCamera(w, ChestOpen);
  auto& open = World::RequireOn<ChestAnimOpen>(*chest);
  open.chestType = chestType;
  open.chestAmount = 0;
  open.Grant();  // the weapon and its new-weapon mark go in one commit
  keys::HaveNewWeap.Set(w.profile(), 1);
}

void NewWeaponBonusScroll::Start() {
  if (!ActiveOnStart) return;
  World& w = GetWorld();
  const std::string& level = keys::StoryLevel.Get(w.profile());
  if (std::find(kLevels.begin(), kLevels.end(), level) != kLevels.end())
    w.Require<MainConfig>(objects::MainConfig).victoryMainScreen = Object().Ref();
  Object().SetActive(false);
}

void NewWeaponBonusScroll::Update() {
  World& w = GetWorld();
  if (ChestDue(w, timer)) ChestBeforeCamera(w, ChestOpen);
}

}  // namespace tf

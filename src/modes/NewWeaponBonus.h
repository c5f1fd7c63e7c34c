// The story levels' bonus chests, on the scene object "Dialog" that stands in for the victory
// screen: on victory the battle manager shows it and builds its `endLevelPref` hidden; 1.5
// seconds later it puts its chest in front of the camera, and the chest's buttons bring the
// victory screen back.
//
// NewWeaponBonus: a weapon chest of `chestType`, on the levels whose victory reference it is.
// NewWeaponBonusScroll: a scroll chest on levels 20, 28, 40, 55, 70, 85 and 100 (the stored
// level compared as text), where it makes itself the victory reference.
#pragma once

#include <array>
#include <string_view>

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class NewWeaponBonus : public Component {
 public:
  ObjectRef ChestOpen;     // the in-battle weapon chest template (ChestAnimOpen)
  ObjectRef endLevelPref;  // the normal victory screen template
  int chestType = 0;       // handed to the chest
  float timer = 0;         // seconds shown
  TF_COMPONENT(NewWeaponBonus, ChestOpen, endLevelPref, chestType, timer)

  void Update() override;
};

class NewWeaponBonusScroll : public Component {
 public:
  ObjectRef ChestOpen;         // the scroll chest template (ChestAnimScrollInGame)
  ObjectRef endLevelPref;      // the normal victory screen template
  float timer = 0;             // seconds shown
  bool ActiveOnStart = false;  // checks the level on its first frame
  static constexpr std::string_view kNeeds[] = {objects::MainConfig};
  TF_COMPONENT(NewWeaponBonusScroll, ChestOpen, endLevelPref, timer, ActiveOnStart)

  // The story levels that give the scroll, as stored text.
  static constexpr std::array<std::string_view, 7> kLevels{"20", "28", "40", "55", "70", "85", "100"};

  void Start() override;
  void Update() override;
};

}  // namespace tf

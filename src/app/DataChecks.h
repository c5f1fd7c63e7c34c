// The game's own checks of its scene data, which `--check-data` runs on every scene after the
// engine's: what the player can buy must be worth buying and able to arrive.
//
// - Every weapon the weapon shop (`ShopMainMenu`) can offer has a price above 0 gems in the
//   scene's weapon catalogue ("_WeaponCollector").
// - Every chest template a component names in its "ChestOpen" field can open: it holds a
//   `ChestAnimOpen` with its closed chest, its reward panel (a `GetResources`) and its weapon
//   picture (a sprite renderer), or a `ChestAnimScrollInGame` with its closed chest and picture.
// - Every object a shown component finds by name and cannot work without (its `kNeeds`, names
//   from profile/ObjectNames.h) is in the scene, or is one of the objects kept for the whole run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SceneLibrary.h"

namespace tf {

// Adds a fault for each rule the built scene breaks, naming the scene, the object and the field.
void CheckGameData(std::string_view scene, const SceneBuild& build, std::vector<std::string>& faults);

}  // namespace tf

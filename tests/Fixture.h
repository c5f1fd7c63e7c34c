// A small world for tests: every component registered, an in-memory profile, a seeded random
// source, a fixed clock and the game's data folder (support/GameWorld.h, shared with the
// benchmarks). Build fixture scenes from JSON text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/Components.h"
#include "platform/base/Log.h"
#include "platform/draw/Render.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "support/GameWorld.h"

namespace tf::test {

inline constexpr float kFrame = support::kFrame;

// The game's world for tests (support/GameWorld.h), whose loads fail the test on faults.
class Fixture : public support::GameWorld {
 public:
  explicit Fixture(uint64_t seed = 1) : GameWorld(seed) {}

  // Builds a fixture scene (scene JSON text) into the live world; faults fail the test.
  void Load(std::string_view json) {
    for (auto& f : LoadJson(json)) ADD_FAILURE() << f;
  }
  // Faults of a fixture scene that should not load (nothing is built).
  std::vector<std::string> Faults(std::string_view json) {
    auto build = library->BuildFromText(*world, json, "fixture");
    world->DiscardStaged(build.roots);
    return build.faults;
  }
  // Loads a scene of the game's data by name; faults fail the test.
  void LoadScene(std::string_view name) {
    for (auto& f : GameWorld::LoadScene(name)) ADD_FAILURE() << f;
  }
};

}  // namespace tf::test

// A small world for tests: every component registered, an in-memory profile, a seeded random
// source, a fixed clock and the game's data folder. Build fixture scenes from JSON text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/Components.h"
#include "platform/core/Log.h"
#include "platform/core/Physics.h"
#include "platform/core/ProfileStore.h"
#include "platform/core/Render.h"
#include "platform/core/SceneLibrary.h"
#include "platform/core/World.h"

namespace tf::test {

inline constexpr float kFrame = 1.0f / 60.0f;

class Fixture {
 public:
  explicit Fixture(uint64_t seed = 1) {
    SetLogQuiet(true);
    RegisterAllComponents(registry, /*developer=*/true);
    profile = ProfileStore::InMemory();
    services.profile = profile.get();
    services.audio = &audio;
    services.random.Seed(seed);
    services.clock.SetFixed(*LocalDateTime::ParseIso("2026-02-03T09:07:30"));
    library = std::make_unique<SceneLibrary>(TF_DATA_DIR);
    library->AddList(SceneLibrary::kDevelopersList);
    services.scenes = library.get();
    world = std::make_unique<World>(registry, services);
  }

  // Builds a fixture scene (scene JSON text) into the live world; faults fail the test.
  void Load(std::string_view json) {
    auto build = library->BuildFromText(*world, json, "fixture");
    for (auto& f : world->CommitScene(std::move(build), "fixture", World::CommitMode::AddToScene)) ADD_FAILURE() << f;
  }
  // Faults of a fixture scene that should not load (nothing is built).
  std::vector<std::string> Faults(std::string_view json) {
    auto build = library->BuildFromText(*world, json, "fixture");
    world->DiscardStaged(build.roots);
    return build.faults;
  }
  // Loads a scene of the game's data by name; faults fail the test.
  void LoadScene(std::string_view name) {
    for (auto& f : world->LoadSceneNow(name)) ADD_FAILURE() << f;
  }
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world->Frame(dt);
  }
  ObjectRef Find(std::string_view name) const { return world->Find(name); }
  GameObject& Get(std::string_view name) const {
    ObjectRef o = world->Find(name);
    if (!o) throw std::runtime_error("fixture: no object named " + std::string(name));
    return *o.Get();
  }
  template <class T>
  T& Get(std::string_view name) const {
    T* c = Get(name).GetComponent<T>();
    if (!c) throw std::runtime_error("fixture: " + std::string(name) + " has no " + std::string(T::kTypeName));
    return *c;
  }

  ComponentRegistry registry;
  SilentAudioOutput audio;
  Services services;
  std::unique_ptr<ProfileStore> profile;
  std::unique_ptr<SceneLibrary> library;
  std::unique_ptr<World> world;
};

}  // namespace tf::test

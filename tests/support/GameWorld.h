// A world of the game for tests and benchmarks: every component registered (the developer's
// too), an in-memory profile, a seeded random source, a fixed clock, no audio device and the
// game's data folder with the developer's scene list. Arenas are built into it from the game's
// scenes (LoadScene) or from scene JSON (LoadJson: the fixture arenas of tests/ArenaFixture.h
// and tests/BattleFixtures.h). No test framework here: benchmarks include it too.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/Components.h"
#include "platform/base/Log.h"
#include "platform/draw/Render.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "profile/Keys.h"
#include "profile/WeaponItems.h"

namespace tf::support {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr std::string_view kFixedClock = "2026-02-03T09:07:30";

class GameWorld {
 public:
  explicit GameWorld(uint64_t seed = 1) {
    SetLogQuiet(true);
    RegisterAllComponents(registry, /*developer=*/true);
    profile = ProfileStore::InMemory();
    services.profile = profile.get();
    services.audio = &audio;
    services.random.Seed(seed);
    services.clock.SetFixed(*LocalDateTime::ParseIso(kFixedClock));
    library = std::make_unique<SceneLibrary>(TF_DATA_DIR);
    library->AddList(SceneLibrary::kDevelopersList);
    services.scenes = library.get();
    NewWorld();
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // An empty world again, on the same services and profile.
  void NewWorld() {
    world.reset();
    world = std::make_unique<World>(registry, services);
  }
  // The profile of a player who can fight: the first weapon item, equipped, and the story at
  // `storyLevel`.
  void ArmProfile(std::string_view storyLevel = "1") {
    items::AddNewItem(*profile, 1);
    keys::StoryLevel.Set(*profile, storyLevel);
  }

  // Loads a scene of the game's data by name, as the game does; the faults, if any.
  std::vector<std::string> LoadScene(std::string_view name) { return world->LoadSceneNow(name); }
  // Builds a scene given as JSON text into the live world; the faults, if any (then nothing
  // is built).
  std::vector<std::string> LoadJson(std::string_view json, std::string source = "fixture") {
    auto build = library->BuildFromText(*world, json, source);
    return world->CommitScene(std::move(build), source, World::CommitMode::AddToScene);
  }

  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world->Frame(dt);
  }
  // A name, or a path "grid/cell" (World::FindPath).
  ObjectRef Find(std::string_view name) const { return world->FindPath(name); }
  GameObject& Get(std::string_view name) const {
    ObjectRef o = world->FindPath(name);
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

}  // namespace tf::support

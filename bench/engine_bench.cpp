// Engine figures: a frame of many per-frame components, find by name, and a headless start.
#include <benchmark/benchmark.h>

#include "app/App.h"
#include "app/Components.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"

namespace tf {
namespace {

// Its update is one multiply and add on its own field, so a frame full of these mostly measures
// the world's work of reaching each component.
class Spinner : public Component {
 public:
  float angle = 0;
  float speed = 90;
  TF_COMPONENT(Spinner, angle, speed)
  void Update() override { angle += speed * GetWorld().time().deltaTime; }
};

struct BenchWorld {
  ComponentRegistry registry;
  Services services;
  std::unique_ptr<ProfileStore> profile = ProfileStore::InMemory();
  // Declared last so that it is destroyed first, while the profile that the services point to
  // still exists.
  std::unique_ptr<World> world;
  BenchWorld() {
    SetLogQuiet(true);
    RegisterAllComponents(registry);
    // This type is private to the benchmark, so the call above cannot know of it and it is
    // registered by hand.
    registry.Register<Spinner>();
    services.profile = profile.get();
    world = std::make_unique<World>(registry, services);
  }
};

void BM_FrameOf1000Components(benchmark::State& state) {
  BenchWorld b;
  for (int i = 0; i < 1000; ++i) b.world->CreateObject("spinner " + std::to_string(i))->AddComponent<Spinner>();
  // One untimed frame first, so work done once for new objects stays out of the figure.
  b.world->Frame(1.0f / 60);
  for (auto _ : state) b.world->Frame(1.0f / 60);
}
BENCHMARK(BM_FrameOf1000Components);

void BM_FindByNameAmong1000(benchmark::State& state) {
  BenchWorld b;
  for (int i = 0; i < 1000; ++i) b.world->CreateObject("object " + std::to_string(i));
  std::vector<std::string> names;
  // Takes 0, 37, 74 and so on to 999: 28 names spread from the first object to the last, so no
  // single position decides the result.
  for (int i = 0; i < 1000; i += 37) names.push_back("object " + std::to_string(i));
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.world->Find(names[k]));
    k = (k + 1) % names.size();
  }
}
BENCHMARK(BM_FindByNameAmong1000);

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  SetLogQuiet(true);
  std::string dir = std::string(TF_DATA_DIR) + "/../tests/data";
  for (auto _ : state) {
    AppOptions o;
    o.headless = true;
    o.frames = 1;
    o.scene = "Drop";
    o.dataDir = dir;
    o.profile = std::filesystem::temp_directory_path() / "tf-bench-start.db";
    o.analytics = std::filesystem::temp_directory_path() / "tf-bench-start.jsonl";
    // Made and destroyed inside the loop, so each timing covers the start, one frame and the
    // teardown.
    Game game;
    std::string error;
    if (!game.Init(o, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    game.world().Frame(1.0f / 60);
  }
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tf

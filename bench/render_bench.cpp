// Drawing figures: a battle-sized frame (about 120 sprites, 20 texts, 10 lines and 2 particle
// systems, plus a small overlay) at 1280 x 720 in memory, the way headless screenshots draw.
// Target: 2 ms a frame.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/base/Log.h"
#include "platform/demo/DemoComponents.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/frame/DrawList.h"
#include "platform/frame/PlatformComponents.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/scene/World.h"
#include "platform/sdl/PaintTargets.h"
#include "platform/sdl/Painter.h"
#include "platform/store/ProfileStore.h"
#include "support/GameWorld.h"

namespace tf {
namespace {

// Five fighters of a head, a body, two hands, two feet and a weapon, and the rest of an arena.
std::string BattleScene() {
  const char* sprites[] = {"circle", "capsule", "rounded", "triangle", "star", "hexagon", "sword", "shield"};
  // The camera comes first without a leading comma; every later piece starts with one, so the
  // joined text stays valid JSON.
  std::string objects = R"({"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [{"type": "Camera", "orthographicSize": 6}]})";
  // Lays out six rows of 20, with the other properties cycling at different periods to mix the
  // drawing states. Sprite 47 is in column 7, row 2: x = -2.5, y = -1.3, depth 1, rotation 1739 %
  // 360 = 299, scale 1.0, the shield, sorting order 3.
  for (int i = 0; i < 120; ++i) {
    float x = -9.5f + (i % 20) * 1.0f, y = -4.5f + (i / 20) * 1.6f;
    objects += fmt::format(
        R"(,{{"name": "s{}", "position": [{}, {}, {}], "rotation": {}, "scale": {},
        "components": [{{"type": "SpriteRenderer", "sprite": "{}", "color": [{}, 0.6, 0.4, 1], "sortingOrder": {}}}]}})",
        i, x, y, (i % 3) * 0.5f, (i * 37) % 360, 0.6f + (i % 5) * 0.2f, sprites[i % 8], (i % 7) / 7.0f, i % 4);
  }
  // Even texts hold Cyrillic letters and odd ones only a sign and digits, so both short and longer
  // strings are drawn.
  for (int i = 0; i < 20; ++i)
    objects += fmt::format(
        R"(,{{"name": "t{}", "position": [{}, {}, 0], "components": [{{"type": "TextMesh", "text": "{}", "characterSize": 0.4}}]}})",
        i, -8 + i * 0.8f, 4.5f - (i % 3), i % 2 ? "-12" : "Крит 37!");
  for (int i = 0; i < 10; ++i)
    objects += fmt::format(
        R"(,{{"name": "l{}", "components": [{{"type": "LineRenderer", "position0": [{}, -3, 0], "position1": [{}, 2, 0], "width": 0.05}}]}})",
        i, -7 + i * 1.5f, -6 + i * 1.4f);
  for (int i = 0; i < 2; ++i)
    objects += fmt::format(
        R"(,{{"name": "fx{}", "position": [{}, 0, -1], "components": [{{"type": "ParticleSystem", "burstCount": 30,
        "rate": 60, "duration": 0, "lifetime": 0.8}}]}})",
        i, i * 6 - 3);
  objects += R"(,{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "hp", "position": [-450, 320, 0], "components": [{"type": "Image", "sprite": "ui_bar", "size": [320, 36], "fillAmount": 0.7}]},
    {"name": "t_kills", "position": [450, 320, 0], "components": [{"type": "Text", "text": "Kills: 3 / 5", "size": [300, 40]}]},
    {"name": "Joystick", "position": [-480, -200, 0], "components": [{"type": "Joystick", "hideOnRelease": false}]}]})";
  return R"({"objects": [)" + objects + "]}";
}

// Holds everything a drawn frame needs, prepared once so the benchmarks time only list building
// and painting. Member order matters: the services point into the profile and the library, and the
// painter is made from the target and the catalog, so what is used is declared before its user and
// destroyed after it.
struct BattleFrame {
  ComponentRegistry registry;
  Services services;
  std::unique_ptr<ProfileStore> profile = ProfileStore::InMemory();
  std::unique_ptr<SceneLibrary> library = std::make_unique<SceneLibrary>(TF_DATA_DIR);
  std::unique_ptr<World> world;
  SpriteCatalog catalog;
  sdl::SoftwareTarget target{1280, 720};
  std::unique_ptr<sdl::Painter> painter;
  static constexpr Vec2 kView{1280, 720};

  BattleFrame() {
    SetLogQuiet(true);
    // The scene text names its components by type, so the types are registered before the scene is
    // built.
    RegisterPlatformComponents(registry);
    RegisterDemoComponents(registry);
    services.profile = profile.get();
    services.scenes = library.get();
    world = std::make_unique<World>(registry, services);
    auto sceneFaults = world->CommitScene(library->BuildFromText(*world, BattleScene(), "bench"), "bench",
                                          World::CommitMode::ReplaceScene);
    // A scene with faults would give a figure for some other amount of drawing, so the benchmark
    // stops here instead.
    if (!sceneFaults.empty()) throw std::runtime_error(fmt::format("{}", fmt::join(sceneFaults, "\n")));
    // 20 frames are a third of a second, less than the particles' lifetime of 0.8.
    for (int i = 0; i < 20; ++i) world->Frame(1.0f / 60);  // particles in flight
    std::vector<std::string> faults;
    // Filled before the painter is constructed from it and before the first draw list is built.
    catalog = SpriteCatalog::LoadDir(library->DataDir() / "sprites", faults);
    painter = std::make_unique<sdl::Painter>(target, catalog);
    painter->Paint(BuildDrawList(*world, kView, catalog));  // rasters and text made once
  }
};

// The world is not stepped inside the loop, so every iteration draws the same moment; the time
// covers building the list and painting it, without simulation.
void BM_BattleFrameSoftware(benchmark::State& state) {
  BattleFrame b;
  size_t items = 0;
  for (auto _ : state) {
    DrawList list = BuildDrawList(*b.world, BattleFrame::kView, b.catalog);
    items = list.items.size();
    b.painter->Paint(list);
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_BattleFrameSoftware)->Unit(benchmark::kMillisecond);

// The same list building as above without the painting; the difference between the two figures is
// roughly the painter's share. This one is reported in microseconds, the other in milliseconds.
void BM_BattleDrawListOnly(benchmark::State& state) {
  BattleFrame b;
  for (auto _ : state) benchmark::DoNotOptimize(BuildDrawList(*b.world, BattleFrame::kView, b.catalog));
}
BENCHMARK(BM_BattleDrawListOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf

namespace tf {
namespace {

// The main menu standing idle, as the window runs it: the world's frame, then its draw list
// (compared with the last one painted, so an idle menu paints nothing).
struct IdleMenu {
  support::GameWorld game;
  SpriteCatalog catalog;
  static constexpr Vec2 kView{1280, 720};
  IdleMenu() {
    game.ArmProfile("3");
    // Written before the scene is loaded, so the menu's components find it from their first frame.
    game.profile->SetInt("firstStart", 1);
    // The loop body throws, so the first fault ends the setup and its text becomes the error.
    for (auto& f : game.LoadScene("MainMenu")) throw std::runtime_error(f);
    std::vector<std::string> faults;
    catalog = SpriteCatalog::LoadDir(game.library->DataDir() / "sprites", faults);
    for (int i = 0; i < 120; ++i) game.world->Frame(support::kFrame);  // the opening moves settle
  }
};

void BM_IdleMenuWorldFrame(benchmark::State& state) {
  IdleMenu m;
  for (auto _ : state) m.game.world->Frame(support::kFrame);
}
BENCHMARK(BM_IdleMenuWorldFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleMenuDrawList(benchmark::State& state) {
  IdleMenu m;
  // Built once and kept as the reference. No frame runs afterwards, so each new list should equal
  // it, and the comparison then has to go through all the items rather than stop at an early
  // difference.
  DrawList last = BuildDrawList(*m.game.world, IdleMenu::kView, m.catalog);
  size_t items = 0;
  for (auto _ : state) {
    DrawList list = BuildDrawList(*m.game.world, IdleMenu::kView, m.catalog);
    // Keeps the comparison from being optimised away, as its result is not otherwise used.
    benchmark::DoNotOptimize(list == last);
    items = list.items.size();
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_IdleMenuDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf

// Mode figures: every arena of the scene list loaded headless into a fresh world (templates
// built anew, the slowest kind of load), and a survival run of 40 kills whose frame cost must
// stay flat: the frames after the 40th kill cost no more than 1.1 times those after the 1st,
// so nothing the fallen leave behind (weapons, pieces, bars, effects) weighs on later frames.
//
//   TF_BUILD_DIR=build-release ./bench.sh --benchmark_filter='BM_ArenaLoad|BM_Survival'
//
// The figures are the counters: "load_ms" of each arena (the worst is "worst_load_ms" of
// BM_ArenaLoadWorst), and "after1_us", "after40_us" and "ratio" of BM_Survival40Kills (medians
// over repeated runs, so a busy machine disturbs them less).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/scene/World.h"
#include "support/GameWorld.h"

namespace tf {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::vector<std::string> Arenas(support::GameWorld& g) {
  std::vector<std::string> out;
  for (const std::string& name : g.library->SceneList())
    if (name != "Demo") out.push_back(name);
  return out;
}

double LoadOnce(support::GameWorld& g, const std::string& scene) {
  g.NewWorld();
  auto t0 = Clock::now();
  for (auto& f : g.LoadScene(scene)) LogLine(f);
  return Seconds(t0);
}

// Each arena of the list, one benchmark each.
void BM_ArenaLoad(benchmark::State& state, std::string scene) {
  support::GameWorld g(1);
  g.ArmProfile("5");
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    double s = LoadOnce(g, scene);
    state.SetIterationTime(s);
    total += s, ++n;
  }
  state.counters["load_ms"] = total / n * 1e3;
}

// The slowest arena's median load over five loads of every arena.
void BM_ArenaLoadWorst(benchmark::State& state) {
  support::GameWorld g(1);
  g.ArmProfile("5");
  double worst = 0;
  std::string worstName;
  for (auto _ : state)
    for (const std::string& scene : Arenas(g)) {
      std::vector<double> t;
      for (int i = 0; i < 5; ++i) t.push_back(LoadOnce(g, scene));
      std::sort(t.begin(), t.end());
      if (t[2] > worst) worst = t[2], worstName = scene;
    }
  state.counters["worst_load_ms"] = worst * 1e3;
  state.SetLabel("slowest: " + worstName);
}
BENCHMARK(BM_ArenaLoadWorst)->Unit(benchmark::kMillisecond)->Iterations(1);

// A survival run in "1Survival": the hero cannot fall, and each bot falls 16 s after it came
// (longer than the 15 s its pieces lie about), struck down through the hit rule's damage call.
// The cost of the 60 frames after the 1st and after the 40th kill, median over runs.
void BM_Survival40Kills(benchmark::State& state) {
  constexpr int kKills = 40, kLives = 16 * 60, kMeasured = 60;
  std::vector<double> after1, after40;
  for (auto _ : state) {
    support::GameWorld g(5);
    g.ArmProfile("5");
    for (auto& f : g.LoadScene("1Survival")) LogLine(f);
    World& w = *g.world;
    MainConfig& manager = *w.Find("_MainConfig")->GetComponent<MainConfig>();
    int sinceSpawn = 0, lastKills = 0, measuring = 0;
    double cost1 = 0, cost40 = 0;
    bool measured1 = false, measured40 = false;
    while (!measured40 || measuring > 0) {
      if (Stats* hero = w.Find("HERO")->GetComponent<Stats>()) hero->hp = hero->maxHp = 1e6f;
      // From its 16th second on (a revive chance may bring it back), until it stays down.
      if (++sinceSpawn >= kLives && manager.deathNum < kKills)
        for (GameObject* o : w.AllObjects())
          if (o->Name() == "Bot(Clone)")
            if (Stats* s = o->GetComponent<Stats>()) s->DoDamage(1e9f, 0);
      // The frames from the one that brings in the next bot.
      if (manager.deathNum != lastKills) {
        lastKills = manager.deathNum, sinceSpawn = 0;
        if (lastKills >= 1 && !measured1) measured1 = true, measuring = kMeasured;
        if (lastKills >= kKills && !measured40) measured40 = true, measuring = kMeasured;
      }
      auto t0 = Clock::now();
      w.Frame(kFrame);
      const double s = Seconds(t0);
      if (measuring > 0) {
        (measured40 ? cost40 : cost1) += s;
        --measuring;
      }
    }
    after1.push_back(cost1 / kMeasured);
    after40.push_back(cost40 / kMeasured);
  }
  std::sort(after1.begin(), after1.end());
  std::sort(after40.begin(), after40.end());
  const double m1 = after1[after1.size() / 2], m40 = after40[after40.size() / 2];
  state.counters["after1_us"] = m1 * 1e6;
  state.counters["after40_us"] = m40 * 1e6;
  state.counters["ratio"] = m40 / m1;
}
BENCHMARK(BM_Survival40Kills)->Unit(benchmark::kMillisecond)->Iterations(5);

// One load benchmark per arena of the list.
const bool kRegistered = [] {
  support::GameWorld g(1);
  for (const std::string& scene : Arenas(g))
    benchmark::RegisterBenchmark(("BM_ArenaLoad/" + scene).c_str(), BM_ArenaLoad, scene)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
  return true;
}();

}  // namespace
}  // namespace tf

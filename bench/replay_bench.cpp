// Replay and balance figures:
//  - BM_RecordingCost: a frame of the one-against-one ladder arena with the recorder on and off,
//    driven as a window drives it (a dragged pointer, real-time frame times); the counter
//    "record_us" is the recorder's own time per frame and "share_of_frame" that time over a
//    60 Hz frame (1/60 s), "share_of_world_frame" over the world's own frame time.
//  - BM_ReplayFileOfTwoMinutes: the size in bytes ("bytes") of the recording of a two-minute
//    battle played like that, with a jittered window frame time every frame.
//  - BM_BalanceThreads/T: battles per second of the balance report on T threads; "scaling" is
//    the rate over T times the one-thread rate measured in the same run.
//  - BM_BalanceFreshGameEachBattle: one thread's battles per second when every battle makes and
//    starts a game of its own (as the report did before its workers kept one game each);
//    "kept_game_gain" is the one-thread rate of BM_BalanceThreads/1 over this one.
//   TF_BUILD_DIR=build-release ./bench.sh --benchmark_filter='BM_Recording|BM_ReplayFile|BM_Balance'
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/App.h"
#include "app/Balance.h"
#include "app/Replay.h"
#include "platform/base/Log.h"
#include "platform/draw/Render.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

AppOptions Arena() {
  AppOptions o;
  o.scene = "1multiplayer1v1";
  o.headless = true;
  o.seed = 5;
  o.clock = LocalDateTime::ParseIso("2026-02-03T09:07:30");
  o.memoryProfile = true;
  o.profileInts = {{"winCoef", 3}};
  o.dataDir = TF_DATA_DIR;
  return o;
}

// What a window does before a frame: the mouse circles on the left half with the button held
// (the joystick's drag), the world point through the camera, a frame time with jitter.
float WindowInput(World& w, int64_t frame) {
  Input& in = w.mutableInput();
  const double t = frame / 60.0;
  in.pointerScreen = {static_cast<float>(std::round(300 + 120 * std::cos(t * 2.1))),
                      static_cast<float>(std::round(500 + 120 * std::sin(t * 2.1)))};
  in.pointerScreenValid = true;
  const bool held = (frame / 240) % 4 != 3;
  in.pressBegan = held && !in.pressHeld;
  in.pressEnded = !held && in.pressHeld;
  in.pressHeld = held;
  ObjectRef camObj = w.MainCamera();
  const Camera* cam = camObj ? camObj->GetComponent<Camera>() : nullptr;
  in.pointerWorldValid = cam != nullptr;
  if (cam) in.pointerWorld = cam->ScreenToWorld(in.pointerScreen, in.viewSize);
  return QuantiseFrameTime(
      static_cast<float>(1.0 / 60 + 0.0007 * std::sin(frame * 1.7) + 0.0003 * std::cos(frame * 0.37)));
}

void BM_RecordingCost(benchmark::State& state) {
  SetLogQuiet(true);
  double recordSeconds = 0, worldSeconds = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Game game;
    std::string error;
    if (!game.Init(Arena(), error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    BattleRecorder recorder({}, {}, "bench", std::nullopt);
    World& w = game.world();
    recorder.Attach(w);
    w.LoadSceneNow("1multiplayer1v1");  // the recorder hears the battle begin
    state.ResumeTiming();
    for (int64_t f = 1; f <= 1200; ++f) {
      float dt = WindowInput(w, f);
      auto a = Clock::now();
      recorder.Frame(w, dt);
      auto b = Clock::now();
      w.Frame(dt);
      auto c = Clock::now();
      recorder.AfterFrame(w);
      auto d = Clock::now();
      recordSeconds += std::chrono::duration<double>((b - a) + (d - c)).count();
      worldSeconds += std::chrono::duration<double>(c - b).count();
      ++frames;
    }
    state.PauseTiming();
    auto e = Clock::now();
    std::string bytes = EncodeRecording(recorder.Current());  // the end of the battle: once
    recordSeconds += std::chrono::duration<double>(Clock::now() - e).count();
    benchmark::DoNotOptimize(bytes);
    state.ResumeTiming();
  }
  const double perFrame = recordSeconds / std::max<int64_t>(1, frames);
  state.counters["record_us"] = perFrame * 1e6;
  state.counters["share_of_frame"] = perFrame / (1.0 / 60);
  state.counters["share_of_world_frame"] = recordSeconds / std::max(1e-12, worldSeconds);
}
BENCHMARK(BM_RecordingCost)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplayFileOfTwoMinutes(benchmark::State& state) {
  SetLogQuiet(true);
  size_t size = 0;
  for (auto _ : state) {
    Game game;
    std::string error;
    if (!game.Init(Arena(), error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    BattleRecorder recorder({}, {}, "bench", std::nullopt);
    World& w = game.world();
    recorder.Attach(w);
    w.LoadSceneNow("1multiplayer1v1");
    for (int64_t f = 1; f <= 2 * 60 * 60; ++f) {
      float dt = WindowInput(w, f);
      recorder.Frame(w, dt);
      w.Frame(dt);
      recorder.AfterFrame(w);
    }
    size = EncodeRecording(recorder.Current()).size();
  }
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["frames"] = 2 * 60 * 60;
}
BENCHMARK(BM_ReplayFileOfTwoMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

double gOneThreadRate = 0;

void BM_BalanceThreads(benchmark::State& state) {
  SetLogQuiet(true);
  const int threads = static_cast<int>(state.range(0));
  BalanceOptions o;
  o.battles = 128;  // the same battles at every count, enough that the last ones leave few cores idle
  o.firstStep = o.lastStep = 3;
  o.threads = threads;
  o.progress = false;
  std::atomic<bool> stop{false};
  int played = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    BalanceRun run = RunBalance(o, stop);
    seconds += std::chrono::duration<double>(Clock::now() - a).count();
    played += run.played;
  }
  const double rate = played / std::max(1e-9, seconds);
  if (threads == 1) gOneThreadRate = rate;
  state.counters["battles_per_s"] = rate;
  if (gOneThreadRate > 0) state.counters["scaling"] = rate / (threads * gOneThreadRate);
}
void BM_BalanceFreshGameEachBattle(benchmark::State& state) {
  SetLogQuiet(true);
  BalanceOptions o;
  o.firstStep = o.lastStep = 3;  // the steps' battles of BM_BalanceThreads
  o.progress = false;
  constexpr int kBattles = 32;
  std::atomic<bool> stop{false};
  int played = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    for (int index = 0; index < kBattles; ++index) played += PlayBalanceBattle(o, 3, index, stop).played;
    seconds += std::chrono::duration<double>(Clock::now() - a).count();
  }
  const double rate = played / std::max(1e-9, seconds);
  state.counters["battles_per_s"] = rate;
  if (gOneThreadRate > 0) state.counters["kept_game_gain"] = gOneThreadRate / rate;
}

BENCHMARK(BM_BalanceThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK(BM_BalanceFreshGameEachBattle)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace tf

/*
 * Times reads from a filled profile store and a small cycle of writes and a commit. The three read
 * benchmarks use a store in memory, while the write benchmark opens one on a file in a temporary
 * directory that it later removes. Each fills its store before the timed loop, and that fill ends
 * with a commit.
 */
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/base/Log.h"
#include "platform/store/ProfileStore.h"

namespace {

namespace fs = std::filesystem;

// A profile about the size of a played one: a few hundred keys of both kinds.
void Fill(tf::ProfileStore& store) {
  // Round 7 writes integer "f7" and string "7"; with the two keys after the loop that makes 602.
  for (int i = 0; i < 300; ++i) {
    store.SetInt(fmt::format("f{}", i), i);
    store.SetString(fmt::format("{}", i), "3;0;2;5;0;1;0;0;0");
  }
  store.SetInt("gold", 2000);
  store.SetString("Name", "Player 4242");
  store.Commit();
}

void BM_ProfileGetIntCached(benchmark::State& state) {
  auto store = tf::ProfileStore::InMemory();
  Fill(*store);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("gold"));
}
BENCHMARK(BM_ProfileGetIntCached);

void BM_ProfileGetStringCached(benchmark::State& state) {
  auto store = tf::ProfileStore::InMemory();
  Fill(*store);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetString("Name").size());
}
BENCHMARK(BM_ProfileGetStringCached);

void BM_ProfileGetIntNeverWritten(benchmark::State& state) {
  auto store = tf::ProfileStore::InMemory();
  Fill(*store);
  // The fill never writes this key, so each read is a miss.
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("SurvDeath"));
}
BENCHMARK(BM_ProfileGetIntNeverWritten);

// One game frame that changes ten integer keys and commits, on a real file.
void BM_ProfileFrameOfTenWritesAndCommit(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "tf-profile-bench-XXXXXX").string();
  // Replaces the X's in place, so the path is copied from the string only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("cannot make a temporary directory");
    return;
  }
  const fs::path dir = pattern;
  {
    // The inner block closes the store before its directory is deleted.
    auto store = tf::ProfileStore::Open(dir / "profile.db").store;
    Fill(*store);
    std::array<std::string, 10> keys;
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = fmt::format("a{}", i);
    int frame = 0;
    for (auto _ : state) {
      // A new value each round makes every write a real change.
      ++frame;
      for (const auto& key : keys) store->SetInt(key, frame);
      store->Commit();
    }
    if (!store->LastError().empty()) state.SkipWithError(store->LastError().c_str());
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_ProfileFrameOfTenWritesAndCommit)->Unit(benchmark::kMicrosecond);

}  // namespace

// The store and event recording figures of the engine issue: write and flush
// one entry (at most 5 ms), read one entry (at most 2 us), post one event
// (at most 20 us, including the append to the file).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/KeyValueStore.h"

namespace {

// A data folder on the same disk the game would use, not a RAM disk, so the
// flush pays for its fsync.
struct BenchDir {
  std::filesystem::path path;
  BenchDir() {
    const char* base = std::getenv("GAPFILL_BENCH_DIR");
    std::string pattern =
        (std::filesystem::path(base ? base : std::filesystem::current_path().string()) / "bench-data-XXXXXX")
            .string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~BenchDir() { std::filesystem::remove_all(path); }
};

void StoreWriteAndFlushOneEntry(benchmark::State& state) {
  BenchDir dir;
  engine::KeyValueStore store(engine::KeyValueStore::FileIn(dir.path));
  for (int i = 0; i < 200; ++i) store.SetString("r_level_" + std::to_string(i), "Level" + std::to_string(i));
  store.Flush();
  int64_t level = 0;
  for (auto _ : state) {
    store.SetString("P_PLAYER_DATA", "{\"level\":" + std::to_string(++level) + ",\"sound\":true}");
    if (!store.Flush()) state.SkipWithError("flush failed");
  }
}
BENCHMARK(StoreWriteAndFlushOneEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

void StoreReadOneEntry(benchmark::State& state) {
  BenchDir dir;
  engine::KeyValueStore store(engine::KeyValueStore::FileIn(dir.path));
  for (int i = 0; i < 200; ++i) store.SetString("r_level_" + std::to_string(i), "Level" + std::to_string(i));
  store.SetString("P_PLAYER_DATA", "{\"level\":12,\"sound\":true,\"vibrate\":true}");
  store.Flush();
  for (auto _ : state) {
    std::string value = store.GetString("P_PLAYER_DATA");
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(StoreReadOneEntry);

void StoreReadOneInt(benchmark::State& state) {
  engine::KeyValueStore store;
  for (int i = 0; i < 200; ++i) store.SetInt("r_level_" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("r_level_120"));
}
BENCHMARK(StoreReadOneInt);

}  // namespace

BENCHMARK_MAIN();

// The store and event recording figures of the engine issue: write and flush
// one entry (at most 5 ms), read one entry (at most 2 us), post one event
// (at most 20 us, including the append to the file).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "BenchDir.h"
#include "engine/storage/EngineAnalytics.h"
#include "engine/storage/EventStore.h"
#include "engine/storage/KeyValueStore.h"

namespace {

void StoreWriteAndFlushOneEntry(benchmark::State& state) {
  BenchDir dir;
  engine::KeyValueStore store(engine::KeyValueStore::FileIn(dir.path));
  // Gives the store 200 other entries, flushed before the loop so that the first timed flush does
  // not have them pending.
  for (int i = 0; i < 200; ++i) store.SetString("r_level_" + std::to_string(i), "Level" + std::to_string(i));
  store.Flush();
  int64_t level = 0;
  for (auto _ : state) {
    // The rising level makes the value differ on each pass, so every flush has a real change to
    // write.
    store.SetString("P_PLAYER_DATA", "{\"level\":" + std::to_string(++level) + ",\"sound\":true}");
    // A flush that fails early could look fast, so a failure marks the run as an error instead of
    // giving a figure.
    if (!store.Flush()) state.SkipWithError("flush failed");
  }
}
// Waiting for the disk uses hardly any CPU time, so wall time is what must be measured here.
BENCHMARK(StoreWriteAndFlushOneEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

void StoreReadOneEntry(benchmark::State& state) {
  BenchDir dir;
  engine::KeyValueStore store(engine::KeyValueStore::FileIn(dir.path));
  for (int i = 0; i < 200; ++i) store.SetString("r_level_" + std::to_string(i), "Level" + std::to_string(i));
  store.SetString("P_PLAYER_DATA", "{\"level\":12,\"sound\":true,\"vibrate\":true}");
  store.Flush();
  for (auto _ : state) {
    // The value lands in a string of its own, so making and freeing that string is part of the
    // read's cost.
    std::string value = store.GetString("P_PLAYER_DATA");
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(StoreReadOneEntry);

void StoreReadOneInt(benchmark::State& state) {
  // Made without a file, unlike the stores above.
  engine::KeyValueStore store;
  for (int i = 0; i < 200; ++i) store.SetInt("r_level_" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("r_level_120"));
}
BENCHMARK(StoreReadOneInt);

// One integer, one text and one floating-point value. The event benchmarks that use the event
// store share this list, so their figures compare; it is const, so four threads can read it at
// once.
const std::vector<engine::EventParam> kLevelParams = {
    {"level", int64_t{12}}, {"mode", "timed"}, {"play_time", 35.5}};

void EventPostOne(benchmark::State& state) {
  BenchDir dir;
  engine::EventStore store(engine::EventStore::FileIn(dir.path));
  for (auto _ : state)
    benchmark::DoNotOptimize(store.Record("analytics", "event", "level_start", kLevelParams));
}
BENCHMARK(EventPostOne);

void EventPostOneFromFourThreads(benchmark::State& state) {
  // The library calls this function once in each thread, so statics are how the four reach one
  // store. Threads wait for each other at the start and the end of the timed loop, which lets
  // thread 0 set up before it and tear down after it without a lock.
  static engine::EventStore* shared = nullptr;
  static BenchDir* dir = nullptr;
  if (state.thread_index() == 0) {
    dir = new BenchDir;
    shared = new engine::EventStore(engine::EventStore::FileIn(dir->path));
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(shared->Record("analytics", "event", "level_start", kLevelParams));
  if (state.thread_index() == 0) {
    // The store goes before the folder its file is in.
    delete shared;
    delete dir;
  }
}
BENCHMARK(EventPostOneFromFourThreads)->Threads(4)->UseRealTime();

void EngineCustomEvent(benchmark::State& state) {
  BenchDir dir;
  engine::EventStore store(engine::EventStore::FileIn(dir.path));
  engine::EventStore::SetCurrent(&store);
  // CustomEvent takes no store, which is why one is made current first and cleared again before it
  // is destroyed.
  for (auto _ : state) engine::EngineAnalytics::CustomEvent("level_start", kLevelParams);
  engine::EventStore::SetCurrent(nullptr);
}
BENCHMARK(EngineCustomEvent);

// The alternative the event store was measured against: one SQLite insert per
// event in WAL mode with synchronous=NORMAL (durable across a killed
// process, no fsync per commit but one per checkpoint).
void EventPostOneSqliteAlternative(benchmark::State& state) {
  BenchDir dir;
  sqlite3* db = nullptr;
  // The folder is new for each call, so CREATE TABLE never meets a table from an earlier run.
  sqlite3_open((dir.path / "events.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  sqlite3_exec(
      db,
      "CREATE TABLE events (seq INTEGER PRIMARY KEY, ts INTEGER, service TEXT, kind TEXT, name TEXT, "
      "params TEXT)",
      nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  // Prepared once, so the loop times binding, stepping and resetting but not parsing the SQL.
  sqlite3_prepare_v2(db, "INSERT INTO events (ts, service, kind, name, params) VALUES (?, ?, ?, ?, ?)", -1,
                     &insert, nullptr);
  // Already text, so turning parameters into JSON is not in this figure.
  const std::string params = R"([["level","int",12],["mode","text","timed"],["play_time","float",35.5]])";
  for (auto _ : state) {
    sqlite3_bind_int64(insert, 1, 1700000000000);
    sqlite3_bind_text(insert, 2, "analytics", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, "event", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, "level_start", -1, SQLITE_STATIC);
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so params must outlive the
    // statement's use of it.
    sqlite3_bind_text(insert, 5, params.data(), static_cast<int>(params.size()), SQLITE_STATIC);
    // No transaction is open, so each step commits its own row.
    if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
    // A stepped statement must be reset before it can be bound again; without this the next pass's
    // binds would fail.
    sqlite3_reset(insert);
  }
  // Must come before the close: sqlite3_close refuses with SQLITE_BUSY while a statement is left.
  sqlite3_finalize(insert);
  sqlite3_close(db);
}
BENCHMARK(EventPostOneSqliteAlternative)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

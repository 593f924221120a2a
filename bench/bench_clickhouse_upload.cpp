// Events a second from the uploader into a real ClickHouse: a data folder of
// recorded level_end events (the game's own parameters), uploaded as the game
// uploads them (batches of the game's size, JSONEachRow rows) to the server at
// $GAPFILL_CLICKHOUSE_URL (its table made from docs/OPERATORS.md), timed from
// the first post to the last event acknowledged. `make operators-bench` starts
// the server; without the address this prints why and does nothing.
//   GAPFILL_UPLOAD_EVENTS (default 100000), GAPFILL_UPLOAD_BATCH (default: the game's)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "BenchDir.h"
#include "engine/platform/Network.h"
#include "engine/storage/EventStore.h"
#include "sdk/EventUploader.h"
#include "sdk/JsonEachRowFormat.h"

int main() {
  const char* url = std::getenv("GAPFILL_CLICKHOUSE_URL");
  if (!url || !*url) {
    std::printf(
        "bench_clickhouse_upload: no GAPFILL_CLICKHOUSE_URL: skipped (make operators-bench runs it)\n");
    return 0;
  }
  const char* count = std::getenv("GAPFILL_UPLOAD_EVENTS");
  const char* batch = std::getenv("GAPFILL_UPLOAD_BATCH");
  const uint64_t events = count ? std::strtoull(count, nullptr, 10) : 100000;
  BenchDir dir;
  engine::EventStore store(engine::EventStore::FileIn(dir.path));
  for (uint64_t i = 0; i < events; ++i)
    store.Record("analytics", "event", "level_end",
                 {{"level", std::to_string(i % 50 + 1)},
                  {"use_booster_count", int64_t{2}},
                  {"play_time", int64_t{35}},
                  {"move_count", int64_t{0}},
                  {"success", std::string("true")},
                  {"is_first_play", std::string("false")},
                  {"lose_cause", std::string("")},
                  {"network_connect_type", std::string("wifi")}});
  store.Sync();
  engine::Network::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  sdk::ServicesSettings settings;
  settings.analyticsUrl = std::string(url) + "?query=INSERT%20INTO%20gapfill_events%20FORMAT%20JSONEachRow";
  settings.uploadDelay = std::chrono::milliseconds(0);
  if (batch) settings.uploadBatchSize = std::strtoull(batch, nullptr, 10);
  const std::string id =
      "bench-" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
  const auto start = std::chrono::steady_clock::now();
  double seconds = 0;
  uint64_t posts = 0;
  {
    sdk::EventUploader uploader(store, "analytics", id, settings, std::make_unique<sdk::JsonEachRowFormat>());
    while (store.UploadedThrough("analytics") < store.LastSequence()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (uploader.BatchesFailed() > 0) {
        std::printf("bench_clickhouse_upload: a post failed; is the table there?\n");
        return 1;
      }
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posts = uploader.BatchesAccepted();
  }
  std::printf(
      "bench_clickhouse_upload: %llu events in %llu posts of up to %zu in %.2f s: %.0f events/s "
      "(installation %s)\n",
      static_cast<unsigned long long>(events), static_cast<unsigned long long>(posts),
      settings.uploadBatchSize, seconds, events / seconds, id.c_str());
  return 0;
}

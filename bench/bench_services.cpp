// The service layer's figures: posting one typed analytics event, its
// parameters built and recorded (at most 20 us, an append and no fsync on the
// posting thread), and reading a 20-key configuration text into the record
// (at most 20 us).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "BenchDir.h"
#include "analytics/FirebaseConfig.h"
#include "analytics/FirebaseManager.h"
#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "analytics/Kestro/KestroLogLevelEnd.h"
#include "engine/storage/EventStore.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/platform/Network.h"

namespace {

void PostTypedEvent(benchmark::State& state) {
  engine::RunState run;  // the network switch and the analytics flag are this run's
  BenchDir dir;
  engine::EventStore events(engine::EventStore::FileIn(dir.path));
  engine::EventStore::SetCurrent(&events);
  engine::Network::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  Kestro::KestroAnalyticTracker::FirebaseReady = true;
  int32_t level = 0;
  for (auto _ : state) {
    Kestro::KestroLogLevelEnd end;
    end.level = std::to_string(++level);
    end.use_booster_count = 2;
    end.play_time = 35;
    end.success = true;
    end.Post();
  }
  engine::EventStore::SetCurrent(nullptr);
}
BENCHMARK(PostTypedEvent);

std::string TwentyKeyConfig() {
  std::string text =
      R"({"max_inter_ad_id":"3f9a1c7e52d04b86","max_banner_ad_id":"8c2e6a1f904d3b75",)"
      R"("max_rewarded_ad_id":"d47b0e9c1a6f2835","interstitial_time_gap":"45","rw_inter_time_gap":"30",)"
      R"("internet_connection":"False","show_inter_at_level":"3","native_ad_refresh_after_display":"25")";
  // The 8 named keys above and these 12 make the 20. Each pair brings its own leading comma, and
  // the closing brace comes last.
  for (int i = 0; i < 12; ++i)
    text += ",\"extra_key_" + std::to_string(i) + "\":\"value " + std::to_string(i) + "\"";
  return text + "}";
}

void ParseConfigTwentyKeys(benchmark::State& state) {
  // Built once outside the loop, so only the parsing is timed.
  const std::string text = TwentyKeyConfig();
  for (auto _ : state) {
    FirebaseConfig config = FirebaseManager::ParseConfig<FirebaseConfig>(text);
    benchmark::DoNotOptimize(config);
  }
  // The text holds the gap as the quoted string "45", so a match shows that the key was found and
  // turned into a number. It runs after the loop and costs the figure nothing.
  if (FirebaseManager::ParseConfig<FirebaseConfig>(text).interstitial_time_gap != 45)
    state.SkipWithError("the text did not read");
}
BENCHMARK(ParseConfigTwentyKeys);

}  // namespace

BENCHMARK_MAIN();

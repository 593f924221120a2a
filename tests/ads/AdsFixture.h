// A headless engine with a fresh ad network, an ad manager on a scene object
// and a revenue handler that records what it is told.
#pragma once
#include <string>
#include <vector>

#include "ads/AdsMAXHelper.h"
#include "adtypes/IAdPaid.h"
#include "engine/core/Time.h"
#include "sdk/AdNetwork.h"
#include "sdk/AdNetworkSettings.h"
#include "support/HeadlessFixture.h"

namespace gapfill::test {

class RecordingAdPaid : public IAdPaid {
 public:
  struct Paid {
    AdValue value;
    AdType type;
    std::string adapter;
    AdsPlatform platform;
  };
  std::vector<Paid> paid;
  std::vector<std::pair<std::string, AdType>> placements;
  std::vector<std::string> interShows, rewardShows;

  void HandleAdPaidEvent(engine::Object*, const AdValue& v, AdType t, const std::string& adapter,
                         AdsPlatform p) override {
    paid.push_back({v, t, adapter, p});
  }
  void CachePlacement(const std::string& placement, AdType t) override {
    placements.emplace_back(placement, t);
  }
  void InterAds_Show(const std::string& placement) override { interShows.push_back(placement); }
  void RewardAds_Show(const std::string& placement) override { rewardShows.push_back(placement); }
};

class AdsFixture : public HeadlessFixture {
 protected:
  // Settings from a JSON text; unset keys keep the defaults.
  static void UseSettings(const std::string& json) {
    sdk::AdNetworkSettings::SetCurrent(sdk::AdNetworkSettings::Parse(json, "test settings"));
  }
  AdsMAXHelper* StartManager() {
    auto* go = engine().CreateGameObject("Ads");
    AdsMAXHelper* m = go->AddComponent<AdsMAXHelper>();
    m->testAds = true;
    m->Init(&handler);
    return m;
  }
  static double Now() { return engine::Time::realtimeAsDouble(); }
  // The real times at which the log line appeared (once per new line), over `seconds`.
  std::vector<double> TimesOfLine(const std::string& text, float seconds) {
    std::vector<double> times;
    int seen = logs.Count(text);
    StepUntil(
        [&] {
          for (int now = logs.Count(text); seen < now; ++seen) times.push_back(Now());
          return false;
        },
        seconds);
    return times;
  }

  RecordingAdPaid handler;
};

// Records the answers a show request gets.
struct Answers {
  std::vector<bool> got;
  std::vector<double> at;
  std::function<void(bool)> Callback() {
    return [this](bool shown) {
      got.push_back(shown);
      at.push_back(engine::Time::realtimeAsDouble());
    };
  }
};

}  // namespace gapfill::test

/*
 * Schedules a load on the shared state and raises either the failure or a new NativeAd; the
 * request's contents are not read.
 */
#include "sdk/NativeAdLoader.h"

namespace sdk {

NativeAdLoader::NativeAdLoader(std::string adUnitId)
    : adUnitId_(std::move(adUnitId)), s_(std::make_shared<State>()) {
  AdNetwork::Get().EnsureClock();
}

void NativeAdLoader::LoadAd(const AdRequest&) {
  ScheduleLoad(s_, AdFormat::Native, [unit = adUnitId_](State& s, const LoadOutcome& outcome) {
    if (!outcome.filled) return s.failedToLoad.Raise(outcome.error);
    s.loaded.Raise(std::make_shared<NativeAd>(unit, outcome.format));
  });
}

}  // namespace sdk

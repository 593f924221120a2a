/*
 * Takes a full-screen ad from loading through showing to closing. Show uses up the loaded ad, asks
 * the network to begin the show and emits the events, so each further Show needs another load.
 * Loads and show callbacks hold the shared state instead of the ad object, which may therefore go
 * away before they run.
 */
#include "sdk/FullScreenAd.h"

#include "sdk/AdNetwork.h"

namespace sdk {

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId)
    : format_(format), adUnitId_(std::move(adUnitId)), s_(std::make_shared<State>()) {
  AdNetwork::Get().EnsureClock();
}

FullScreenAd::~FullScreenAd() { Destroy(); }

void FullScreenAd::LoadAd(const AdRequest& request) { LoadAd(request, nullptr); }

void FullScreenAd::LoadAd(const AdRequest&, std::function<void(const std::optional<AdError>&)> completion) {
  ScheduleLoad(s_, format_, [completion = std::move(completion)](State& s, const LoadOutcome& outcome) {
    // A completion replaces the events: with one given, neither loaded nor failedToLoad is raised.
    if (completion)
      completion(outcome.filled ? std::nullopt : std::optional<AdError>(outcome.error));
    else if (outcome.filled)
      s.loaded.Raise();
    else
      s.failedToLoad.Raise(outcome.error);
  });
}

void FullScreenAd::FailToShow(int code, std::string message) {
  EmitEvent(s_, [error = AdError{code, std::move(message)}](State& s) { s.failedToShow.Raise(error); });
}

void FullScreenAd::Show() {
  if (s_->destroyed) return;
  bool had;
  {
    std::lock_guard lock(s_->mutex);
    had = s_->hasAd;
    // Taken under the same lock as the check, so two calls cannot both use one ad. It stays used
    // up even if the show fails below.
    s_->hasAd = false;
  }
  if (!had) return FailToShow(4, "The ad is not ready to be shown.");
  AdNetwork& net = AdNetwork::Get();
  FormatSettings fs = AdNetworkSettings::Current().format(format_);
  // Fails a share of shows on purpose, at the rate and with the error from the format's settings.
  if (net.Chance(fs.showFailureRate)) return FailToShow(fs.showFailureCode, fs.showFailureMessage);

  ShowingAd info{format_,         false,       adUnitId_, fs.displayTime,  false,        fs.rewardType,
                 fs.rewardAmount, fs.headline, fs.body,   fs.callToAction, fs.advertiser};
  auto s = s_;
  std::function<void()> onTimeRanOut;
  // Other formats pass an empty function, so running out the display time earns a reward only
  // here.
  if (format_ == AdFormat::Rewarded)
    onTimeRanOut = [s, reward = Reward{fs.rewardType, fs.rewardAmount}] {
      EmitEvent(s, [reward](State& st) { st.earnedReward.Raise(reward); });
    };
  auto onClosed = [s] { EmitEvent(s, [](State& st) { st.closed.Raise(); }); };
  // Opening and paid are emitted only after the network accepts the show, so a refused one reports
  // no revenue.
  if (!net.BeginShow(std::move(info), fs.displayTime, std::move(onTimeRanOut), std::move(onClosed)))
    return FailToShow(3, "Another full-screen ad is already on show.");
  EmitEvent(s, [](State& st) { st.opening.Raise(); });
  EmitEvent(
      s, [paid = PaidValue{fs.revenueMicros, fs.precision, fs.currency}](State& st) { st.paid.Raise(paid); });
}

void FullScreenAd::ReleaseAd() { s_->Release(); }

void FullScreenAd::Destroy() {
  // Makes repeated calls harmless, as the destructor calls this again after an explicit Destroy.
  if (s_->destroyed.exchange(true)) return;
  ReleaseAd();
  for (auto* e : {&s_->loaded, &s_->opening, &s_->closed}) e->Clear();
  s_->failedToLoad.Clear();
  s_->failedToShow.Clear();
  s_->paid.Clear();
  s_->earnedReward.Clear();
}

bool FullScreenAd::IsLoaded() const { return s_->HasAd(); }

std::string FullScreenAd::GetMediationAdapterClassName() const { return s_->AdapterClassName(); }

}  // namespace sdk

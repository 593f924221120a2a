/*
 * Keeps the state of each banner and lists the visible ones for drawing. A view stays in a global
 * registry from construction to destruction and shares its state with the loads it schedules,
 * which raise their events through it. Where both locks are needed, the registry's is taken before
 * the state's.
 */
#include "sdk/BannerView.h"

#include <algorithm>

#include "sdk/AdNetwork.h"

namespace sdk {
namespace {

std::mutex registryMutex;
std::vector<BannerView*>& Registry() {
  static std::vector<BannerView*> views;
  return views;
}

}  // namespace

AdSize AdSize::AnchoredAdaptiveFullWidth() {
  int width = AdNetworkSettings::Current().screenWidth;
  // A width of 320 gives 53, 240 gives 40 raised to 50, and 600 gives 100 cut to 90.
  return {width, std::clamp(width / 6, 50, 90)};
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position), s_(std::make_shared<State>()) {
  AdNetwork::Get().EnsureClock();
  std::lock_guard lock(registryMutex);
  Registry().push_back(this);
}

BannerView::~BannerView() {
  Destroy();
  std::lock_guard lock(registryMutex);
  // Removal waits for the registry lock, so a VisibleBanners walk under way does not meet a view
  // whose members are gone.
  std::erase(Registry(), this);
}

void BannerView::LoadAd(const AdRequest&) {
  ScheduleLoad(s_, AdFormat::Banner, [](State& s, const LoadOutcome& outcome) {
    if (!outcome.filled) return s.failedToLoad.Raise(outcome.error);
    s.loaded.Raise();
    s.paid.Raise(PaidValue{outcome.format.revenueMicros, outcome.format.precision, outcome.format.currency});
  });
}

void BannerView::Show() {
  std::lock_guard lock(s_->mutex);
  s_->hidden = false;
}

void BannerView::Hide() {
  std::lock_guard lock(s_->mutex);
  s_->hidden = true;
}

void BannerView::Destroy() {
  // The exchange lets only the first call clear the events; the destructor may repeat the call.
  if (s_->destroyed.exchange(true)) return;
  for (auto* e : {&s_->loaded, &s_->opening, &s_->closed}) e->Clear();
  s_->failedToLoad.Clear();
  s_->paid.Clear();
}

bool BannerView::IsLoaded() const { return s_->HasAd(); }

bool BannerView::IsVisible() const {
  std::lock_guard lock(s_->mutex);
  return s_->hasAd && !s_->hidden && !s_->destroyed;
}

std::string BannerView::GetMediationAdapterClassName() const { return s_->AdapterClassName(); }

std::vector<BannerView::Info> BannerView::VisibleBanners() {
  std::lock_guard lock(registryMutex);
  std::vector<Info> out;
  for (BannerView* v : Registry())
    if (v->IsVisible()) out.push_back({v->adUnitId_, v->size_, v->position_});
  return out;
}

}  // namespace sdk

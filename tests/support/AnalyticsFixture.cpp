/*
 * Puts the static analytics state back to its start values: flags off, stored names empty, the
 * fetch callback unset and the dependency status at UnavailableOther, so that nothing one test
 * leaves there reaches the next.
 */
#include "support/AnalyticsFixture.h"

#include "analytics/FirebaseManager.h"
#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "analytics/KestroHelper.h"
#include "analytics/TestFireBaseController.h"

namespace gapfill::test {

void AnalyticsFixture::ResetAnalyticsFlags() {
  Kestro::KestroAnalyticTracker::FirebaseReady = false;
  Kestro::KestroAnalyticTracker::RewardedLogName.clear();
  Kestro::KestroAnalyticTracker::InterstitialLogName.clear();
  FirebaseManager::onRemoteConfigFetchComplete = nullptr;
  FirebaseManager::isFirebaseAnalyticInitSuccess = false;
  KestroHelper::lastScreen.clear();
  TestFireBaseController::dependencyStatus = sdk::DependencyStatus::UnavailableOther;
}

}  // namespace gapfill::test

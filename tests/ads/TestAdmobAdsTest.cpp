/*
 * Tests a second ad manager, one that starts by itself once the engine is stepped and keeps a
 * state per ad format. Each test installs network settings, places the manager and steps time
 * across the moments where a delay should end. The fixture's constructor installs a recording
 * revenue log, which also decides through its ready flag whether the manager delays its set-up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/AdsFixture.h"
#include "ads/TestAdmobAds.h"
#include "adtypes/IAdRevenueLog.h"
#include "sdk/AppOpenAd.h"
#include "sdk/BannerView.h"
#include "sdk/InterstitialAd.h"
#include "sdk/RewardedAd.h"

namespace gapfill::test {
namespace {

using ::testing::ElementsAre;

// Stands where analytics takes the manager's revenue reports.
struct RecordingRevenueLog : IAdRevenueLog {
  struct Report {
    AdsPlatform platform;
    std::string adapter;
    double revenue;
  };
  // False by default, so set-up begins without the five-second delay. A test that wants the delay
  // sets it before placing the manager.
  bool ready = false;
  std::vector<Report> reports;
  bool FirebaseReady() const override { return ready; }
  void LogRevenue(AdsPlatform platform, const std::string& adapter, double revenue, const std::string&,
                  Kestro::AdTypeLog, const std::string&) override {
    reports.push_back({platform, adapter, revenue});
  }
};

class TestAdmobAdsTest : public AdsFixture {
 protected:
  // The body runs after the members are initialised, so log_ already holds the recorder although
  // it is declared further down.
  TestAdmobAdsTest() { IAdRevenueLog::Install(log_); }
  // Kept by the test's run until it ends, after the ad objects that report to it.
  std::shared_ptr<RecordingRevenueLog> log_ = std::make_shared<RecordingRevenueLog>();
  // Must stay below log_: members are initialised in declaration order, and this refers to the
  // object log_ owns.
  RecordingRevenueLog& revenue = *log_;
  // The switches are set before the first step, because there is no Init call to mark the start.
  TestAdmobAds* Place(bool logFail = false) {
    auto* m = engine().CreateGameObject("TestAds")->AddComponent<TestAdmobAds>();
    m->testAds = true;
    m->logFail = logFail;
    return m;
  }
};

// The expected delays are 2 to the power of n, with n held between 3 and the second argument. For
// n = 9 a cap of 7 gives 128 and a cap of 8 gives 256.
TEST_F(TestAdmobAdsTest, RetryTablesClampBetweenEightSecondsAndTheirCap) {
  std::vector<int> banner, inters;
  for (int n = 1; n <= 9; ++n) {
    banner.push_back(static_cast<int>(TestAdmobAds::RetryDelay(n, 7)));
    inters.push_back(static_cast<int>(TestAdmobAds::RetryDelay(n, 8)));
  }
  EXPECT_THAT(banner, ElementsAre(8, 8, 8, 16, 32, 64, 128, 128, 128));
  EXPECT_THAT(inters, ElementsAre(8, 8, 8, 16, 32, 64, 128, 256, 256));
}

TEST_F(TestAdmobAdsTest, SetUpWaitsForTheAnalyticsOnlyWhileTheyAreReady) {
  UseSettings(R"({"initLatency": 0})");
  TestAdmobAds* now = Place();
  Step(2);
  EXPECT_THAT(sdk::AdNetwork::GetRequestConfiguration().testDeviceIds,
              ElementsAre("SIMULATOR", "5D2C8A41F09B4E67A3C1D8E2F6B0975A"));
  EXPECT_TRUE(now->IsInitialized());

  // The second half needs a network that has not been started, or the delay could not be seen.
  sdk::AdNetwork::Reset();
  UseSettings(R"({"initLatency": 0})");
  revenue.ready = true;
  TestAdmobAds* later = Place();
  // 4.9 s and then 0.2 s bracket the five-second delay.
  StepSeconds(4.9f);
  EXPECT_FALSE(later->IsInitialized());
  StepSeconds(0.2f);
  EXPECT_TRUE(later->IsInitialized());
}

TEST_F(TestAdmobAdsTest, EachFormatLoadsAndTheStatesFollowTheEvents) {
  UseSettings(R"({"initLatency": 0, "formats": {"interstitial": {"loadLatency": 0.1, "displayTime": 0.5},
      "rewarded": {"loadLatency": 0.1, "displayTime": 0.5}, "banner": {"loadLatency": 0.1},
      "app_open": {"loadLatency": 0.1, "displayTime": 0.5}}})");
  TestAdmobAds* m = Place();
  StepSeconds(3.5f);
  EXPECT_TRUE(m->BannerIsShowing());
  EXPECT_EQ(m->_intersState, AdsState::Loaded);
  // The count is 1 although nothing failed: a load that succeeds does not put it back to 0.
  EXPECT_EQ(m->retryIntersAttempt, 1);
  EXPECT_EQ(m->_videoState, AdsState::Loaded);
  EXPECT_EQ(m->_openAdsState, AdsState::Loaded);
  EXPECT_TRUE(m->IsOpenAdsReady());
  EXPECT_TRUE(logs.Contains("_appOpenAds" + m->_appOpenAds->ToString()));
  EXPECT_EQ(m->interstitialAdapter, "GapfillAdNetworkAdapter");

  m->ShowInterstitial();
  Step(3);
  EXPECT_TRUE(m->IntersIsShowing());
  // The ad closes after 0.5 s and the new request waits another 0.5 s, so at 0.6 s the state is
  // still Closed.
  StepSeconds(0.6f);
  EXPECT_EQ(m->_intersState, AdsState::Closed);
  StepSeconds(0.7f);  // requested again half a second later
  EXPECT_EQ(m->_intersState, AdsState::Loaded);

  EXPECT_TRUE(m->ShowOpenAds());
  EXPECT_TRUE(logs.Contains("show open ads"));
  StepSeconds(0.7f);
  EXPECT_TRUE(logs.Contains("Closed app open ad"));
  EXPECT_TRUE(logs.Contains("Kestro waitToOpenFalse"));
  EXPECT_EQ(m->_openAdsState, AdsState::Closed);
}

TEST_F(TestAdmobAdsTest, FailedInterstitialLoadsRetryAfterEightEightEightThenSixteen) {
  UseSettings(R"({"initLatency": 0, "formats": {"interstitial": {"loadLatency": 0, "fillRate": 0}}})");
  TestAdmobAds* m = Place();
  std::vector<double> at;
  int seen = 0;
  StepUntil(
      [&] {
        // Each rise of the counter marks one more attempt, so its times give the gaps.
        if (m->retryIntersAttempt > seen) {
          seen = m->retryIntersAttempt;
          at.push_back(Now());
        }
        // Never true, so the stepping runs for the full 42 s.
        return false;
      },
      1 + 8 + 8 + 8 + 16 + 1);
  // Attempts fall at about 0, 8, 16, 24 and 40 s after the first. The following one would come 32
  // s later, outside the window.
  ASSERT_EQ(at.size(), 5u);
  std::vector<int> gaps;
  for (size_t i = 1; i < at.size(); ++i) gaps.push_back(static_cast<int>(at[i] - at[i - 1] + 0.5));
  EXPECT_THAT(gaps, ElementsAre(8, 8, 8, 16));
  EXPECT_EQ(m->_intersState, AdsState::NotStart);  // without logFail a request leaves the state
}

TEST_F(TestAdmobAdsTest, RevenueIsWorkedInThirtyTwoBitFloats) {
  UseSettings(R"({"initLatency": 0, "formats": {"banner": {"loadLatency": 0, "revenueMicros": 2500,
                  "adapterClassName": "BannerMediationAdapter"}}})");
  Place();
  StepSeconds(1);
  ASSERT_FALSE(revenue.reports.empty());
  EXPECT_EQ(revenue.reports[0].platform, AdsPlatform::googleadmob);
  EXPECT_EQ(revenue.reports[0].adapter, "BannerMediationAdapter");
  // The int is divided as a float and only then widened. A division in double would give slightly
  // different low digits and fail this exact comparison.
  EXPECT_EQ(revenue.reports[0].revenue, static_cast<double>(2500 / 1e6f));
}

TEST_F(TestAdmobAdsTest, FocusAfterHalfAnHourRequestsThreeFormatsAgain) {
  UseSettings(R"({"initLatency": 0})");
  TestAdmobAds* m = Place();
  Step();
  m->OnApplicationFocus(true);  // the first focus only records the time
  EXPECT_FLOAT_EQ(m->_lastTimeFocus, static_cast<float>(Now()));
  StepSeconds(5);
  // A load names its adapter when it arrives: a cleared name comes back only
  // with a new request's load.
  auto forget = [&] { m->bannerAdapter = m->interstitialAdapter = m->rewardedAdapter = ""; };
  forget();
  m->OnApplicationFocus(true);  // a short absence requests nothing
  // The same 13 s are enough below for three new loads to arrive, so names that are still empty
  // mean nothing was requested.
  StepSeconds(13);
  EXPECT_EQ(m->bannerAdapter + m->interstitialAdapter + m->rewardedAdapter, "");
  // Moves the recorded time back to one second past the 1800 s limit instead of stepping through
  // half an hour.
  m->_lastTimeFocus = static_cast<float>(Now()) - 1801;
  m->OnApplicationFocus(true);
  StepSeconds(13);
  EXPECT_EQ(m->bannerAdapter, "GapfillAdNetworkAdapter");
  EXPECT_EQ(m->interstitialAdapter, "GapfillAdNetworkAdapter");
  EXPECT_EQ(m->rewardedAdapter, "GapfillAdNetworkAdapter");
}

}  // namespace
}  // namespace gapfill::test

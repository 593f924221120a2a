/*
 * Pins how an ad adapter name and a mediation platform turn into the network name, the numeric
 * network type and the revenue events that get reported. The name tests call static lookups
 * directly and need no running services. The revenue tests run on ServicesFixture, read back what
 * each outlet recorded, and raise the static FirebaseReady flag between two calls to show that the
 * analytics report depends on it while the attribution report does not.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "analytics/Kestro/KestroTrackingHelper.h"
#include "analytics/KestroHelper.h"
#include "support/ServicesFixture.h"

namespace gapfill::test {
namespace {

using Kestro::KestroTrackingHelper;

TEST(NetworkNameTest, TheFirstMatchingRuleDecides) {
  struct Case {
    const char* adapter;
    AdsPlatform platform;
    const char* expected;
  };
  // Several names contain words of two rules, so reordering the rules breaks a row:
  // GoogleFacebookAdapter must give googleadmanager, not facebook, and AppLovinMaxAdapter must not
  // stop at the shorter applovin. FacebookADMOBBridge also shows that case does not matter. An
  // empty or unknown name falls back to the platform's own name.
  const Case cases[] = {
      {"GoogleMobileAdsAdMobAdapter", AdsPlatform::ironsource, "admob"},
      {"FacebookADMOBBridge", AdsPlatform::applovinmax, "admob"},
      {"GoogleFacebookAdapter", AdsPlatform::googleadmob, "googleadmanager"},
      {"AppLovinMaxAdapter", AdsPlatform::googleadmob, "applovinmax"},
      {"AppLovinAdapter", AdsPlatform::googleadmob, "applovin"},
      {"MetaAudienceNetwork", AdsPlatform::googleadmob, "facebook"},
      {"VungleMediationAdapter", AdsPlatform::googleadmob, "vungle"},
      {"MintegralAdapter", AdsPlatform::googleadmob, "mtg"},
      {"MtgBidding", AdsPlatform::googleadmob, "mtg"},
      {"GapfillAdsAdapter", AdsPlatform::googleadmob, "gapfillads"},
      {"", AdsPlatform::googleadmob, "admob"},
      {"", AdsPlatform::applovinmax, "applovinmax"},
      {"UnknownNetwork", AdsPlatform::ironsource, "ironsource"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KestroTrackingHelper::GetNetworkName(c.adapter, c.platform), c.expected) << c.adapter;

  // The facade's variant keeps its own default and matches only "mintegral".
  EXPECT_EQ(KestroHelper::GetNetworkName("", "fallback"), "fallback");
  // The same name gives "mtg" in the table above, so the two lookups cannot be swapped for each
  // other.
  EXPECT_EQ(KestroHelper::GetNetworkName("MtgBidding", "fallback"), "fallback");
  EXPECT_EQ(KestroHelper::GetNetworkName("MintegralAdapter", "fallback"), "mtg");
  EXPECT_EQ(KestroHelper::GetNetworkName("AdMob", "fallback"), "admob");
}

TEST(NetworkNameTest, APlatformOutsideTheMembersIsRefused) {
  // The cast compiles for a number that is no member, so the refusal has to come from the lookups
  // at run time.
  auto bad = static_cast<AdsPlatform>(7);
  EXPECT_THROW(KestroTrackingHelper::GetDefault(bad), std::out_of_range);
  EXPECT_THROW(Kestro::KestroAnalyticTracker::GetNetworkType(bad), std::out_of_range);
  EXPECT_EQ(KestroTrackingHelper::GetNetworkName("admob", bad), "admob")
      << "the default is needed only without a match";
  EXPECT_EQ(Kestro::KestroAnalyticTracker::GetNetworkType(AdsPlatform::applovinmax), 3);
  EXPECT_EQ(Kestro::KestroAnalyticTracker::GetNetworkType(AdsPlatform::googleadmob), 1);
  EXPECT_EQ(Kestro::KestroAnalyticTracker::GetNetworkType(AdsPlatform::ironsource), 2);
}

class AdRevenueTest : public ServicesFixture {};

TEST_F(AdRevenueTest, LogRevenueReportsTheAdTypeLogNameAndSkipsAnalyticsUntilReady) {
  Kestro::KestroAnalyticTracker::RewardedLogName = "undo";
  // The flag is still down here, so this call reaches attribution and the log but not analytics.
  Kestro::KestroAnalyticTracker::LogRevenue(AdsPlatform::googleadmob, "AdMobAdapter", 0.01, "Precise",
                                            Kestro::AdTypeLog::interstitial, "USD");
  EXPECT_TRUE(Recorded("analytics").empty()) << "analytics not ready: skipped silently";
  auto af = Recorded("attribution");
  ASSERT_EQ(af.size(), 1u);
  EXPECT_EQ(af[0].params.size(), 6u) << "\"interstitial\" is not the ad type member name: no placement";
  EXPECT_TRUE(logs.Contains("brem logAdRevenue adapter:AdMobAdapter,platform:googleadmob,revenue0.01"));

  Kestro::KestroAnalyticTracker::FirebaseReady = true;
  Kestro::KestroAnalyticTracker::LogRevenue(AdsPlatform::googleadmob, "AdMobAdapter", 0.01, "Precise",
                                            Kestro::AdTypeLog::rewarded_video, "USD");
  auto paid = Recorded("analytics");
  ASSERT_EQ(paid.size(), 1u);
  // Parameters are compared by position: ad_format has to stay the fifth one.
  EXPECT_EQ(paid[0].params[4], (engine::EventParam{"ad_format", std::string("rewarded_video")}));
  EXPECT_TRUE(
      logs.Contains("brem logAdRevenue firebase adapter:AdMobAdapter,platform:googleadmob,revenue0.01"));
  // Two more parameters than the six of the interstitial report, because this log name equals its
  // ad type member's name.
  EXPECT_EQ(Recorded("attribution").back().params.size(), 8u) << "the member name rewarded_video matches";
}

TEST_F(AdRevenueTest, ABadPlatformStopsTheAttributionReport) {
  // The platform has to be resolved before anything is sent; otherwise the exception would leave
  // an attribution event behind.
  EXPECT_THROW(Kestro::KestroAnalyticTracker::LogAppsFlyerAdRevenue(static_cast<AdsPlatform>(9), "x", 1,
                                                                    "banner", "USD"),
               std::out_of_range);
  EXPECT_TRUE(Recorded("attribution").empty());
}

}  // namespace
}  // namespace gapfill::test

/*
 * Runs the interstitial and rewarded sides of an ad manager against an ad network whose latency,
 * fill and failures come from JSON settings. A test that starts the manager installs its settings
 * first, then steps the engine so that start-up, loads, shows and retries can happen. Outcomes are
 * read from the manager's fields and log lines, from the answers its show callbacks get, and from
 * what the recording handler was told. Where a result is checked with no step after the call, the
 * test also pins down that it comes inside that call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/AdsFixture.h"
#include "sdk/InterstitialAd.h"
#include "sdk/RewardedAd.h"

namespace gapfill::test {
namespace {

using ::testing::ElementsAre;

class AdsMAXHelperTest : public AdsFixture {};

TEST_F(AdsMAXHelperTest, StartUpLogsTheUnitAndEveryAdapterAndLoadsBothFormats) {
  UseSettings(R"({"initLatency": 0, "adapters": [{"name": "A.Ready"}, {"name": "B.Slow", "ready": false}],
                  "formats": {"interstitial": {"loadLatency": 0.2}, "rewarded": {"loadLatency": 0.2}}})");
  // StartManager sets testAds before Init, so the unit logged below is the test one. No step has
  // run by then, which means Init itself writes that line.
  AdsMAXHelper* m = StartManager();
  EXPECT_TRUE(logs.Contains("init admob True -- " + std::string(AdsMAXHelper::TestInterstitialId)));
  // Half a second covers the 0.2 s loads. One adapter that is not ready does not hold back either
  // format.
  StepSeconds(0.5f);
  EXPECT_TRUE(logs.Contains("Adapter: A.Ready is initialized."));
  EXPECT_TRUE(logs.Contains("Adapter: B.Slow not ready."));
  EXPECT_TRUE(logs.Contains("Interstitial loaded"));
  EXPECT_TRUE(m->interstitial->IsLoaded());
  EXPECT_TRUE(m->rewardedAd->IsLoaded());
  // The settings give no adapterClassName, so both formats report the network's default adapter
  // name.
  EXPECT_EQ(m->interstitialAdapter, "GapfillAdNetworkAdapter");
  EXPECT_EQ(m->rewardedAdapter, "GapfillAdNetworkAdapter");
}

TEST_F(AdsMAXHelperTest, ScenesUnitsAreUsedUnlessTestAdsIsSet) {
  // Built by hand because StartManager would set testAds. Init is not needed: the unit getters
  // answer from the fields alone.
  AdsMAXHelper* m = engine().CreateGameObject("Ads")->AddComponent<AdsMAXHelper>();
  m->bannerId = "b";
  m->interstitialId = "i";
  m->videoId = "v";
  m->nativeId = "n";
  // Each unit is a single different letter, so one joined string shows that no getter returns
  // another's unit.
  EXPECT_EQ(m->BannerId() + m->InterstitialId() + m->VideoId() + m->NativeId(), "bivn");
  m->testAds = true;
  EXPECT_EQ(m->VideoId(), AdsMAXHelper::TestVideoId);
  EXPECT_EQ(m->NativeId(), AdsMAXHelper::TestNativeId);
}

// Consecutive failures wait 2, 4, 8, 16, 32, 64 and then 64 seconds; a
// successful load starts the series again.
TEST_F(AdsMAXHelperTest, FailedLoadsBackOffAndASuccessResetsTheSeries) {
  struct Case {
    const char* format;
    const char* line;
  };
  // The two formats word their failure differently (" --- " against " -- "), so each case brings
  // its own line.
  for (auto [format, line] :
       {Case{"interstitial", "Interstitial failed to load with error code: 3  --- No fill."},
        Case{"rewarded", "Rewarded ad failed to load with error code: 3 -- No fill."}}) {
    SCOPED_TRACE(format);
    // The second pass needs a network that has not been started yet and has no failed loads
    // counted from the first pass.
    sdk::AdNetwork::Reset();
    UseSettings(std::string(R"({"initLatency": 0, "formats": {")") + format +
                R"(": {"loadLatency": 0, "failFirstLoads": 8, "displayTime": 0.5}}})");
    auto* go = engine().CreateGameObject("Ads");
    AdsMAXHelper* m = go->AddComponent<AdsMAXHelper>();
    m->Init(&handler);
    // Eight failures have seven gaps, 190 s in total, and 3 s are added as slack. The ninth
    // request comes 64 s after the eighth failure, at about 254 s, so it stays outside this
    // window.
    std::vector<double> at = TimesOfLine(line, 2 + 4 + 8 + 16 + 32 + 64 + 64 + 3);
    ASSERT_EQ(at.size(), 8u);
    std::vector<int> gaps;
    // Adding 0.5 before the cut to int rounds to the nearest second: a gap of 2.02 s gives 2.52
    // and then 2, so frame timing does not matter.
    for (size_t i = 1; i < at.size(); ++i) gaps.push_back(static_cast<int>(at[i] - at[i - 1] + 0.5));
    EXPECT_THAT(gaps, ElementsAre(2, 4, 8, 16, 32, 64, 64));
    StepSeconds(64.5f);  // the ninth load fills
    // The two ad classes are different pointer types. Casting one branch to the shared base gives
    // the conditional a common type to which the other branch converts.
    sdk::FullScreenAd* ad = std::string(format) == "interstitial"
                                ? static_cast<sdk::FullScreenAd*>(m->interstitial.get())
                                : m->rewardedAd.get();
    ASSERT_TRUE(ad->IsLoaded());
    EXPECT_EQ(std::string(format) == "interstitial" ? m->interstitialRetryAttempt : m->rewardedRetryAttempt,
              0);

    // Fails once more after a show: the first retry waits 2 seconds again.
    UseSettings(std::string(R"({"formats": {")") + format +
                R"(": {"loadLatency": 0, "fillRate": 0, "displayTime": 0.5}}})");
    // The show uses up the loaded ad, and with fillRate 0 the request that follows its close
    // fails. Null callbacks are accepted here.
    if (std::string(format) == "interstitial")
      m->ShowInterstitial(nullptr, "next_level");
    else
      m->ShowRewardedAd(nullptr, "undo");
    at = TimesOfLine(line, 6);
    // The two lines needed are the failure after the show and that of its first retry. With the
    // series restarted, the next retry would wait 4 s more.
    ASSERT_GE(at.size(), 2u);
    EXPECT_EQ(static_cast<int>(at[1] - at[0] + 0.5), 2);
    // This manager must go before the next pass, or its own loads and retries would mix with those
    // of the new one.
    engine().Destroy(go);
    Step();
  }
}

TEST_F(AdsMAXHelperTest, InterstitialWithoutAdStillReportsThenAnswersFalseAtOnce) {
  UseSettings(R"({"initLatency": 0, "formats": {"interstitial": {"fillRate": 0, "loadLatency": 0}}})");
  AdsMAXHelper* m = StartManager();
  // These steps let the network start and the first load fail, so the request below finds a
  // started network without an ad.
  Step(3);
  Answers a;
  m->ShowInterstitial(a.Callback(), "next_level");
  // Checked without a step: with no ad loaded, the answer comes from inside ShowInterstitial.
  EXPECT_THAT(a.got, ElementsAre(false));
  // The placement and the show request reach the handler even though no ad appears.
  EXPECT_THAT(handler.placements,
              ElementsAre(std::pair<std::string, AdType>{"next_level", AdType::interstital}));
  EXPECT_THAT(handler.interShows, ElementsAre("next_level"));
  // Answering also empties the list. A callback left in it would be called again with the next
  // outcome.
  EXPECT_TRUE(m->OnFinishInterstitialAds.empty());
}

TEST_F(AdsMAXHelperTest, InterstitialCallbacksAccumulateAndAllGetTheNextOutcome) {
  UseSettings(R"({"initLatency": 0, "formats": {"interstitial": {"loadLatency": 0, "displayTime": 2}}})");
  AdsMAXHelper* m = StartManager();
  Step(3);
  Answers first, second, third;
  m->ShowInterstitial(first.Callback(), "next_level");  // shown
  // The time is stamped as the show starts, not when the ad closes. It is kept as a float, hence
  // the cast and the float comparison.
  EXPECT_FLOAT_EQ(AdsMAXHelper::lastTimeshowInter, static_cast<float>(Now()));
  Step();
  // The ad on show is no longer loaded: this request finds none, and its
  // answer goes to every callback waiting so far.
  m->ShowInterstitial(second.Callback(), "click_retry");
  EXPECT_THAT(first.got, ElementsAre(false));
  EXPECT_THAT(second.got, ElementsAre(false));

  // Three seconds outlast the 2 s display, and the zero latency lets the next ad load within the
  // remainder.
  StepSeconds(3);  // closed, and the next ad loaded at once
  EXPECT_TRUE(logs.Contains("Interstitial Displayed"));
  EXPECT_TRUE(logs.Contains("Interstitial Closed"));
  ASSERT_TRUE(m->interstitial->IsLoaded());
  m->ShowInterstitial(third.Callback(), "next_level");
  Step();
  // A successful show is answered on close, so nothing may have arrived while the ad is still up.
  // It is then closed by hand instead of waiting out displayTime.
  EXPECT_TRUE(third.got.empty());
  EXPECT_TRUE(sdk::AdNetwork::CloseShowingAd());
  Step(2);
  EXPECT_THAT(third.got, ElementsAre(true));
  // Still a single answer: the first callback left the list when it got false, so the later true
  // does not reach it.
  EXPECT_THAT(first.got, ElementsAre(false));
}

TEST_F(AdsMAXHelperTest, InterstitialThatFailsToShowAnswersFalseAndRequestsAgain) {
  UseSettings(R"({"initLatency": 0, "formats": {"interstitial": {"loadLatency": 0, "showFailureRate": 1,
                  "showFailureCode": 7, "showFailureMessage": "broken"}}})");
  AdsMAXHelper* m = StartManager();
  Step(3);
  Answers a;
  m->ShowInterstitial(a.Callback(), "next_level");
  // An ad was loaded, so the request is not refused at once. The false comes with the network's
  // failure event, which needs these steps.
  Step(2);
  EXPECT_THAT(a.got, ElementsAre(false));
  EXPECT_TRUE(logs.Contains("Interstitial failed to display with error code: 7 -- broken"));
  // The failed show used up the ad, and a replacement is requested without waiting for another
  // show request.
  Step(2);
  EXPECT_TRUE(m->interstitial->IsLoaded());
}

TEST_F(AdsMAXHelperTest, ShowRequestsBeforeTheNetworkHasStartedAnswerFalseAtOnce) {
  // Ten seconds of start-up with no step taken keep the network unstarted for the whole test.
  UseSettings(R"({"initLatency": 10})");
  AdsMAXHelper* m = StartManager();
  Answers inter, reward;
  m->ShowInterstitial(inter.Callback(), "next_level");
  m->ShowRewardedAd(reward.Callback(), "undo");
  EXPECT_THAT(inter.got, ElementsAre(false));
  // The rewarded request is refused at once here. The wait of about five seconds for an ad applies
  // only once the network has started.
  EXPECT_THAT(reward.got, ElementsAre(false));
  EXPECT_THAT(handler.rewardShows, ElementsAre("undo"));
}

TEST_F(AdsMAXHelperTest, RewardedLoadedIsShownAndAnswersTrueWhenClosedEvenWithoutReward) {
  // A display time of 30 s means the ad cannot finish by itself during the test, so the close
  // below comes before any reward is due.
  UseSettings(R"({"initLatency": 0, "formats": {"rewarded": {"loadLatency": 0, "displayTime": 30}}})");
  AdsMAXHelper* m = StartManager();
  int opened = 0;
  m->OnOpenRewardAds = [&] { ++opened; };
  Step(3);
  Answers a;
  m->ShowRewardedAd(a.Callback(), "more_time");
  Step(2);
  EXPECT_TRUE(logs.Contains("Rewarded ad displayed"));
  EXPECT_EQ(opened, 2);              // asked with a loaded ad, then the opening event
  sdk::AdNetwork::CloseShowingAd();  // early: no reward
  Step(2);
  // The true answer depends on the ad having closed, not on a reward event.
  EXPECT_THAT(a.got, ElementsAre(true));
  EXPECT_TRUE(logs.Contains("Rewarded ad received reward"));
  // Only the start-up request so far: after a close the next one is delayed, unlike after a failed
  // show.
  EXPECT_EQ(logs.Count("Rewarded ad loaded call"), 1);
  StepSeconds(1.1f);  // the next request follows a second later
  EXPECT_EQ(logs.Count("Rewarded ad loaded call"), 2);
}

TEST_F(AdsMAXHelperTest, RewardedWaitShowsAnAdThatArrivesByTheThirdCheck) {
  UseSettings(R"({"initLatency": 0, "formats": {"rewarded": {"loadLatency": 1.5, "displayTime": 1}}})");
  AdsMAXHelper* m = StartManager();
  StepSeconds(0.5f);
  ASSERT_FALSE(m->rewardedAd->IsLoaded());
  Answers a;
  double asked = Now();
  m->ShowRewardedAd(a.Callback(), "undo");  // re-requests: loads 1.5 s later, checks at 0, 1 and 2 s
  StepSeconds(1.9f);
  // The ad arrived about 1.5 s after the request, but arrival does not trigger the show; the next
  // check does. -100 is the value from before any rewarded show.
  EXPECT_FLOAT_EQ(AdsMAXHelper::lastTimeshowReward, -100.0f);
  StepSeconds(0.2f);
  EXPECT_NEAR(AdsMAXHelper::lastTimeshowReward, asked + 2, 0.05);
  // Shown at about 2 s and displayed for 1 s, the ad closes near 3 s. This step ends at 3.6 s.
  StepSeconds(1.5f);
  EXPECT_THAT(a.got, ElementsAre(true));
  EXPECT_FALSE(logs.Contains("Fail to show reward ads, timeout wait"));
}

TEST_F(AdsMAXHelperTest, RewardedWaitGivesUpAfterAboutFiveSeconds) {
  UseSettings(R"({"initLatency": 0, "formats": {"rewarded": {"fillRate": 0, "loadLatency": 0.1}}})");
  AdsMAXHelper* m = StartManager();
  int closed = 0;
  m->OnCloseRewardAds = [&] { ++closed; };
  Step(3);
  Answers a;
  double asked = Now();
  m->ShowRewardedAd(a.Callback(), "skip level");
  // The two steps bracket the limit: no answer at 4.9 s, and the answer there by 5.1 s.
  StepSeconds(4.9f);
  EXPECT_TRUE(a.got.empty());
  StepSeconds(0.2f);
  ASSERT_THAT(a.got, ElementsAre(false));
  EXPECT_NEAR(a.at[0] - asked, 5.0, 0.05);
  EXPECT_TRUE(logs.Contains("Fail to show reward ads, timeout wait"));
  // The close hook runs on a timeout as well, although no ad was ever opened.
  EXPECT_EQ(closed, 1);
}

// A second request while the first still waits for its ad takes over: the
// first is answered "not shown" at once (its caller, who paused the level for
// it, is never left waiting), and the second waits its own full time.
TEST_F(AdsMAXHelperTest, SecondRewardedRequestAnswersTheFirstAndWaitsItsOwnTime) {
  UseSettings(R"({"initLatency": 0, "formats": {"rewarded": {"fillRate": 0, "loadLatency": 0.1}}})");
  AdsMAXHelper* m = StartManager();
  Step(3);
  Answers first, second;
  m->ShowRewardedAd(first.Callback(), "undo");
  StepSeconds(2);
  double secondAsked = Now();
  m->ShowRewardedAd(second.Callback(), "more_time");
  // No step lies between the second request and this check, so the first caller is answered inside
  // the second call.
  ASSERT_THAT(first.got, ElementsAre(false));
  EXPECT_NEAR(first.at[0] - secondAsked, 0, 0.001);
  // Long enough for both deadlines: the first wait would have ended 3 s from here and the second
  // ends after 5 s. A first wait still running would show up as a second answer or a second
  // timeout line.
  StepSeconds(8);
  EXPECT_THAT(first.got, ElementsAre(false)) << "answered once";
  ASSERT_THAT(second.got, ElementsAre(false));
  EXPECT_NEAR(second.at[0] - secondAsked, 5.0, 0.05);
  EXPECT_EQ(logs.Count("Fail to show reward ads, timeout wait"), 1) << "the first wait was stopped";
}

TEST_F(AdsMAXHelperTest, RewardedThatFailsToShowAnswersFalseAndRequestsAtOnce) {
  UseSettings(R"({"initLatency": 0, "formats": {"rewarded": {"loadLatency": 0, "showFailureRate": 1,
                  "showFailureCode": 5, "showFailureMessage": "gone"}}})");
  AdsMAXHelper* m = StartManager();
  Step(3);
  Answers a;
  m->ShowRewardedAd(a.Callback(), "undo");
  Step(2);
  EXPECT_THAT(a.got, ElementsAre(false));
  EXPECT_TRUE(logs.Contains("Rewarded ad failed to display with error code: 5 -- gone"));
  // One request at start-up and one right after the failure. The one-second pause that follows a
  // normal close would not fit into two steps.
  EXPECT_EQ(logs.Count("Rewarded ad loaded call"), 2);
}

TEST_F(AdsMAXHelperTest, TimeGapsCountWholeSecondsSinceTheLastShowStarted) {
  UseSettings(R"({"initLatency": 0, "formats": {"interstitial": {"loadLatency": 0, "displayTime": 0.5},
                  "rewarded": {"loadLatency": 0, "displayTime": 0.5}}})");
  AdsMAXHelper* m = StartManager();
  // Before any show the gap is already large, so a caller that requires a minimum gap is not held
  // back at the start.
  EXPECT_GE(AdsMAXHelper::GapShowInterAds(), 100);
  EXPECT_GE(AdsMAXHelper::GapShowRewardAds(), 100);
  StepSeconds(0.5f);
  m->ShowInterstitial(nullptr, "next_level");
  StepSeconds(0.5f);
  EXPECT_EQ(AdsMAXHelper::GapShowInterAds(), 0);
  // 0.5 s and 0.55 s make 1.05 s since the show started, just past the first whole second.
  // Fractions are dropped, so 0.5 s counted as 0.
  StepSeconds(0.55f);
  EXPECT_EQ(AdsMAXHelper::GapShowInterAds(), 1);
  // Each format keeps its own time: the interstitial show leaves the rewarded gap untouched.
  EXPECT_GE(AdsMAXHelper::GapShowRewardAds(), 100);
  m->ShowRewardedAd(nullptr, "undo");
  StepSeconds(2.05f);
  EXPECT_EQ(AdsMAXHelper::GapShowRewardAds(), 2);
}

TEST_F(AdsMAXHelperTest, PaidEventsReachTheHandlerInCurrencyUnits) {
  UseSettings(R"({"initLatency": 0, "formats": {
      "interstitial": {"loadLatency": 0, "displayTime": 0.2, "revenueMicros": 1234, "currency": "EUR",
                       "precision": "Precise", "adapterClassName": "Mediation.InterAdapter"},
      "rewarded": {"loadLatency": 0, "displayTime": 0.2, "revenueMicros": 0, "currency": "VND",
                   "precision": "Unknown"}}})");
  AdsMAXHelper* m = StartManager();
  Step(3);
  m->ShowInterstitial(nullptr, "next_level");
  StepSeconds(0.5f);
  m->ShowRewardedAd(nullptr, "undo");
  StepSeconds(0.5f);
  // Banners may report revenue in the meantime. Without them the list holds the interstitial at 0
  // and the rewarded ad at 1, in the order they were shown.
  std::erase_if(handler.paid, [](auto& p) { return p.type == AdType::banner; });
  ASSERT_EQ(handler.paid.size(), 2u);
  const auto& inter = handler.paid[0];
  // Micros are millionths of a currency unit: 1234 / 1,000,000 = 0.001234.
  EXPECT_DOUBLE_EQ(inter.value.Revenue, 0.001234);
  EXPECT_EQ(inter.value.CurrencyCode, "EUR");
  EXPECT_EQ(inter.value.RevenuePrecision, "Precise");
  EXPECT_EQ(inter.value.countryCode, "");
  EXPECT_EQ(inter.value.Placement, "");
  EXPECT_EQ(inter.type, AdType::interstital);
  EXPECT_EQ(inter.adapter, "Mediation.InterAdapter");
  EXPECT_EQ(inter.platform, AdsPlatform::googleadmob);
  const auto& reward = handler.paid[1];
  // A payment of zero is still passed on, not dropped.
  EXPECT_EQ(reward.value.Revenue, 0.0);
  EXPECT_EQ(reward.value.CurrencyCode, "VND");
  EXPECT_EQ(reward.value.RevenuePrecision, "Unknown");
  EXPECT_EQ(reward.type, AdType::rewarded_video);
  EXPECT_TRUE(logs.Contains("Interstitial revenue paid"));
  EXPECT_TRUE(logs.Contains("Rewarded ad revenue paid"));
}

// With events on the network's thread, the manager's work still happens on
// the main thread and in the order the events came.
TEST_F(AdsMAXHelperTest, EventsFromABackgroundThreadAreHandledOnTheMainThread) {
  UseSettings(R"({"eventThread": "background", "initLatency": 0, "formats": {
      "interstitial": {"loadLatency": 0.1, "displayTime": 0.3},
      "rewarded": {"loadLatency": 0.1, "displayTime": 0.3, "failFirstLoads": 1}}})");
  AdsMAXHelper* m = StartManager();
  // The test's own thread steps the engine, so its id stands for the main thread.
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> threads;
  Answers inter, reward;
  // The interstitial may not exist yet when polling starts, so the pointer is tested before use.
  ASSERT_TRUE(StepUntil([&] { return m->interstitial && m->interstitial->IsLoaded(); }, 2));
  m->ShowInterstitial(
      [&](bool shown) {
        threads.push_back(std::this_thread::get_id());
        inter.Callback()(shown);
      },
      "next_level");
  ASSERT_TRUE(StepUntil([&] { return !inter.got.empty(); }, 2));
  ASSERT_TRUE(StepUntil([&] { return m->rewardedAd->IsLoaded(); }, 4));  // after one failure and 2 s
  m->ShowRewardedAd(
      [&](bool shown) {
        threads.push_back(std::this_thread::get_id());
        reward.Callback()(shown);
      },
      "undo");
  ASSERT_TRUE(StepUntil([&] { return !reward.got.empty(); }, 2));
  EXPECT_THAT(inter.got, ElementsAre(true));
  EXPECT_THAT(reward.got, ElementsAre(true));
  EXPECT_THAT(threads, ElementsAre(mainThread, mainThread));
  EXPECT_EQ(m->rewardedRetryAttempt, 0);
  auto texts = logs.Texts();
  // Gives the index of the first log line equal to t, or the number of lines when there is none.
  auto pos = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
  EXPECT_LT(pos("Interstitial Displayed"), pos("Interstitial revenue paid"));
  EXPECT_LT(pos("Interstitial revenue paid"), pos("Interstitial Closed"));
  // One payment for each of the two shows, with banner payments left out.
  EXPECT_EQ(std::count_if(handler.paid.begin(), handler.paid.end(),
                          [](auto& p) { return p.type != AdType::banner; }),
            2);
}

}  // namespace
}  // namespace gapfill::test

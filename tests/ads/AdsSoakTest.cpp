/*
 * Drives the ads manager through 4000 random steps against a simulated network and counts the
 * callbacks each show request gets. Every step advances the engine a few frames, then picks a
 * show, a close, a visibility change or nothing. Each request has a record that its callback finds
 * by index, and the counts are checked once a final wait has let open work finish. The run is done
 * with events from the main thread and again from a background thread.
 */
#include <gtest/gtest.h>

#include <random>

#include "ads/AdsFixture.h"
#include "sdk/InterstitialAd.h"
#include "sdk/RewardedAd.h"

namespace gapfill::test {
namespace {

class AdsSoakTest : public AdsFixture, public ::testing::WithParamInterface<const char*> {};

// Thousands of show requests against a network that often fails to fill or to
// show, with ads closed early at random: every interstitial request gets
// exactly one answer, and every rewarded request one answer unless a later
// request replaced its callback first.
TEST_P(AdsSoakTest, EveryShowRequestGetsItsOutcome) {
  UseSettings(std::string(R"({"eventThread": ")") + GetParam() + R"(", "initLatency": 0.1, "formats": {
      "interstitial": {"fillRate": 0.6, "loadLatency": 0.3, "showFailureRate": 0.2, "displayTime": 0.4},
      "rewarded": {"fillRate": 0.6, "loadLatency": 0.4, "showFailureRate": 0.2, "displayTime": 0.5},
      "banner": {"fillRate": 0.5, "loadLatency": 0.2}, "native": {"fillRate": 0.5, "loadLatency": 0.2}}})");
  AdsMAXHelper* m = StartManager();
  // The fixed seed gives the same sequence of choices on each run, so a failing request number can
  // be looked for again.
  std::mt19937 rng(7);
  struct Request {
    bool rewarded;
    int answers = 0;
  };
  std::vector<Request> requests;
  requests.reserve(4000);
  int lastRewarded = -1;
  for (int i = 0; i < 4000; ++i) {
    Step(1 + static_cast<int>(rng() % 6));
    switch (rng() % 8) {
      case 0:
      case 1: {
        requests.push_back({false});
        size_t id = requests.size() - 1;
        // Read before the show call, since showing may itself change whether an ad is loaded. Only
        // without a loaded ad is the answer due before the call returns.
        bool loaded = m->interstitial && m->interstitial->IsLoaded();
        m->ShowInterstitial([&requests, id](bool) { ++requests[id].answers; }, "next_level");
        if (!loaded) {
          EXPECT_EQ(requests[id].answers, 1) << "no ad loaded: answered at once";
        }
        break;
      }
      case 2: {
        requests.push_back({true});
        size_t id = requests.size() - 1;
        lastRewarded = static_cast<int>(id);
        m->ShowRewardedAd([&requests, id](bool) { ++requests[id].answers; }, "undo");
        break;
      }
      case 3:
        sdk::AdNetwork::CloseShowingAd();
        break;
      case 4:
        m->ToggleBannerVisibility(rng() % 2);
        break;
      case 5:
        m->ToggleMRecVisibility(rng() % 2);
        break;
      default:
        break;
    }
  }
  StepSeconds(10);  // let every wait and show end
  int answeredRewarded = 0;
  for (size_t i = 0; i < requests.size(); ++i) {
    const Request& r = requests[i];
    if (!r.rewarded) {
      EXPECT_EQ(r.answers, 1) << "interstitial request " << i;
    } else {
      EXPECT_LE(r.answers, 1) << "rewarded request " << i;
      if (static_cast<int>(i) == lastRewarded) {
        EXPECT_EQ(r.answers, 1) << "the last rewarded request";
      }
      answeredRewarded += r.answers;
    }
  }
  // Guards against an empty pass: about one step in eight asks for a rewarded ad, some 500 of the
  // 4000.
  EXPECT_GT(answeredRewarded, 100);
  EXPECT_GT(handler.paid.size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Threads, AdsSoakTest, ::testing::Values("main", "background"));

}  // namespace
}  // namespace gapfill::test

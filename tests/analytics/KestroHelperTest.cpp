/*
 * Checks which analytics and attribution records come out when game code calls KestroHelper or
 * fills in a record object and posts it. Each test triggers its posts, reads the recorded entries
 * back and compares names, parameter order and value kinds exactly, so reordering a record's
 * fields counts as a failure. The tests lean on static state: the ready flag, the cached ad
 * placements and the network override. One test also crosses threads, where a frame step has to
 * run before anything is recorded.
 */
#include <gtest/gtest.h>

#include <thread>

#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "analytics/Kestro/KestroFieldLogs.h"
#include "analytics/Kestro/KestroLogInAppPurchaseAppflyer.h"
#include "analytics/Kestro/KestroLogScreenView.h"
#include "analytics/Kestro/KestroLogShowRate.h"
#include "analytics/KestroHelper.h"
#include "engine/platform/Network.h"
#include "support/ServicesFixture.h"

namespace gapfill::test {
namespace {

using engine::EventParam;
using engine::EventRecord;

// gtest builds a new fixture object for each test, so the constructor turns the static ready flag
// back on even after a test that switched it off.
class KestroHelperTest : public ServicesFixture {
 protected:
  KestroHelperTest() { Kestro::KestroAnalyticTracker::FirebaseReady = true; }
  // Copies the matching records in the order they were recorded. The result is a snapshot: after
  // further posts it has to be called again.
  std::vector<EventRecord> Kind(const char* kind) {
    std::vector<EventRecord> out;
    for (auto& r : Recorded("analytics"))
      if (r.kind == kind) out.push_back(r);
    return out;
  }
  // The value is a variant, and these three helpers pin which alternative it holds. Equality
  // includes the alternative, so I("level", 0) does not match T("level", "0") or D("level", 0).
  static EventParam T(const char* name, const char* value) { return {name, std::string(value)}; }
  static EventParam I(const char* name, int64_t value) { return {name, value}; }
  static EventParam D(const char* name, double value) { return {name, value}; }
};

TEST_F(KestroHelperTest, LevelStartSetsTheLevelPropertyAndMilestonesGoThroughTheDispatcher) {
  KestroHelper::EnterLevel(4);
  auto events = Kind("event");
  // Level 4 is a milestone, so a single call yields two events: the general level_start, then one
  // whose name carries the level number.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "level_start");
  EXPECT_EQ(events[0].params, (std::vector<EventParam>{T("level", "4"), T("network_connect_type", "wifi")}));
  EXPECT_EQ(events[1].name, "start_level_004");
  auto properties = Kind("user_property");
  ASSERT_EQ(properties.size(), 1u);
  EXPECT_EQ(properties[0].name, "level");
  EXPECT_EQ(properties[0].params, std::vector<EventParam>{T("value", "4")});

  // Of these levels, 6 and 10 add a milestone event while 5 and 11 send level_start alone. The
  // number is padded to three digits, 6 becoming start_level_006. The expected list still begins
  // with the two events from level 4.
  for (int level : {5, 6, 10, 11}) KestroHelper::EnterLevel(level);
  EXPECT_EQ(Names("analytics"),
            (std::vector<std::string>{"level_start", "start_level_004", "level_start", "level_start",
                                      "start_level_006", "level_start", "start_level_010", "level_start"}));
}

TEST_F(KestroHelperTest, LevelEndListsItsParametersInOrder) {
  // The arguments are level, boosters used, success and play time, but they are sent in another
  // order: 35 comes out as play_time ahead of success. move_count and is_first_play are not passed
  // in and go out as 0 and "false".
  KestroHelper::LevelEnd(7, 2, false, 35);
  KestroHelper::LevelEnd(8, 0, true, 12);
  auto events = Kind("event");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "level_end");
  EXPECT_EQ(events[0].params,
            (std::vector<EventParam>{T("level", "7"), I("use_booster_count", 2), I("play_time", 35),
                                     I("move_count", 0), T("success", "false"), T("is_first_play", "false"),
                                     T("network_connect_type", "wifi")}));
  EXPECT_EQ(events[1].params,
            (std::vector<EventParam>{T("level", "8"), I("use_booster_count", 0), I("play_time", 12),
                                     I("move_count", 0), T("success", "true"), T("is_first_play", "false"),
                                     T("lose_cause", ""), T("network_connect_type", "wifi")}));
}

TEST_F(KestroHelperTest, ScreenViewsAreStoredAndSentAgainOnReturn) {
  // Set before the call because the connection type is read when the event is posted.
  engine::Network::SetOverride(engine::NetworkReachability::NotReachable);
  KestroHelper::LogScreenView("WinPopup");
  EXPECT_EQ(store().GetString("last_screen"), "WinPopup");
  EXPECT_EQ(store().GetString("last_screen_class"), "WinPopup");
  auto events = Kind("event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "screen_view");
  EXPECT_EQ(events[0].params,
            (std::vector<EventParam>{T("screen_name", "WinPopup"), T("screen_class", "WinPopup"),
                                     T("network_connect_type", "none")}));
  // Changing the network between the two posts shows that only the screen is stored: the repeat
  // reports "mobile", not the "none" of the first send.
  engine::Network::SetOverride(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  KestroHelper::LogLastScreen();
  EXPECT_EQ(Kind("event").back().params.back(), T("network_connect_type", "mobile"));
  EXPECT_EQ(Kind("user_property").size(), 2u);

  // No field is filled in here, so the record has to take the screen name from what the earlier
  // call saved.
  Kestro::KestroLogLastScreenView last;
  last.Post();
  EXPECT_EQ(Kind("event").back().params[0], T("screen_name", "WinPopup"));
}

TEST_F(KestroHelperTest, NothingHappensBeforeAnalyticsIsReady) {
  Kestro::KestroAnalyticTracker::FirebaseReady = false;
  KestroHelper::LogScreenView("GamePlay");
  KestroHelper::EnterLevel(3);
  KestroHelper::TutorialBegin("t1");
  EXPECT_TRUE(Recorded("analytics").empty());
  // The ready check comes before the store write as well, so a screen dropped here is not left
  // behind to be sent again later.
  EXPECT_FALSE(store().HasKey("last_screen"));
  // One log line for each of the three refused calls.
  EXPECT_EQ(logs.Count("Firebase not ready : KestroAnalyticTracker.FirebaseReady"), 3);
}

TEST_F(KestroHelperTest, AdShowsGoThroughTheDispatcherAndPlacementsAreRemembered) {
  auto* helper = engine().CreateGameObject("Kestro")->AddComponent<KestroHelper>();
  helper->RewardAds_Show("");
  helper->InterAds_Show("next_level");
  auto events = Recorded("analytics");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "video_rewarded");
  // Sent this way, the event carries a single parameter and no network_connect_type, unlike the
  // KestroLogVideoRewarded record, which posts under the same name.
  EXPECT_EQ(events[0].params, std::vector<EventParam>{T("reward_booster", "")});
  EXPECT_EQ(events[1].params, std::vector<EventParam>{T("placement", "next_level")});

  // Rewarded and interstitial placements live in separate static strings, so caching one must
  // leave the other alone; the banner's "x" below must change neither.
  helper->CachePlacement("undo", AdType::rewarded_video);
  EXPECT_EQ(Kestro::KestroAnalyticTracker::RewardedLogName, "undo");
  EXPECT_EQ(Kestro::KestroAnalyticTracker::InterstitialLogName, "");
  helper->CachePlacement("next_level", AdType::interstital);
  helper->CachePlacement("x", AdType::banner);
  EXPECT_EQ(Kestro::KestroAnalyticTracker::InterstitialLogName, "next_level");
  EXPECT_EQ(Kestro::KestroAnalyticTracker::RewardedLogName, "undo");
}

TEST_F(KestroHelperTest, PaidEventsFromAnotherThreadAreReportedOnTheMainThreadInOrder) {
  auto* helper = engine().CreateGameObject("Kestro")->AddComponent<KestroHelper>();
  // Cached before the paid events arrive: the rewarded event's attribution record below takes its
  // placement, "undo", from here.
  helper->CachePlacement("undo", AdType::rewarded_video);
  std::thread sdkThread([&] {
    helper->HandleAdPaidEvent(nullptr, AdValue(0.000123, "Precise", "", "", "USD"), AdType::rewarded_video,
                              "GoogleMobileAdsMediationAdapter", AdsPlatform::googleadmob);
    helper->HandleAdPaidEvent(nullptr, AdValue(0.5, "Estimated", "", "", "EUR"), AdType::banner, "",
                              AdsPlatform::googleadmob);
  });
  // Joining first means both calls have returned before the recorder is read, so the emptiness
  // check does not race with the other thread.
  sdkThread.join();
  EXPECT_TRUE(Recorded("analytics").empty()) << "nothing happens on the SDK thread";
  // One frame is enough to deliver both queued events, in the order they were handed over.
  Step();

  auto paid = Recorded("analytics");
  ASSERT_EQ(paid.size(), 2u);
  EXPECT_EQ(paid[0].name, "paid_ad_impression");
  // value passes through a float while valuemicros is computed in double. The expected value
  // therefore needs double(0.000123f), which differs from the double 0.000123 and would fail an
  // exact comparison without the cast.
  EXPECT_EQ(paid[0].params,
            (std::vector<EventParam>{D("valuemicros", 0.000123 * 1000000.0), D("value", double(0.000123f)),
                                     T("currency", "USD"), T("precision", "Precise"),
                                     T("ad_format", "rewarded_video"), T("ad_source", "googleadmanager"),
                                     T("ad_platform", "googleadmob")}));
  EXPECT_EQ(std::get<double>(paid[0].params[0].value), 0.000123 * 1000000.0);
  // The double product need not be exactly 123, hence a tolerance here beside the exact comparison
  // with the same multiplication.
  EXPECT_NEAR(std::get<double>(paid[0].params[0].value), 123, 1e-9);
  auto revenue = Recorded("attribution");
  ASSERT_EQ(revenue.size(), 2u);
  EXPECT_EQ(revenue[0].kind, "ad_revenue");
  EXPECT_EQ(revenue[0].name, "googleadmanager");
  // Attribution gets the revenue as the unrounded double, unlike the float-rounded value in the
  // analytics event.
  EXPECT_EQ(
      revenue[0].params,
      (std::vector<EventParam>{I("mediation_network", 1), D("revenue", 0.000123), T("currency", "USD"),
                               T("af_quantity", "1"), T("ad_type", "rewarded_video"),
                               T("ad_unit", "rewarded_video"), T("placement", "undo"), T("segment", "")}));
  // The adapter name picks the network: the empty one given for the banner maps to "admob", the
  // mediation adapter above to "googleadmanager". Without placement and segment, the eight
  // parameters of the rewarded case drop to six.
  EXPECT_EQ(revenue[1].name, "admob");
  EXPECT_EQ(revenue[1].params.size(), 6u) << "a banner carries no placement or segment";
}

TEST_F(KestroHelperTest, CatalogueRecordsNameTheirParametersAsSent) {
  Kestro::KestroLogShowRate rate;
  // The enumerators cannot be spelled like the sent texts, since auto is a keyword and a name
  // cannot start with a digit: auto_ is sent as "auto" and star_5 as "5_star".
  rate.open_by = Kestro::KestroLogShowRate::ShowRateOpenBy::auto_;
  rate.action = Kestro::KestroLogShowRate::ShowRateAction::star_5;
  rate.Post();
  Kestro::KestroLogShowInterstitial inter;
  inter.placement = "p";
  inter.Post();
  // Level is untouched here too, but this record starts it at 0 rather than unset, so it is sent.
  // Extra parameters follow the connection type.
  Kestro::KestroLogVideoRewarded video;
  video.placement = "p";
  video.SetExtraParameter(std::vector<EventParam>{T("extra", "1")}).Post();
  Kestro::KestroLogInAppPurchaseAppflyer purchase;
  purchase.af_revenue = "0.99";
  purchase.Post();

  auto events = Kind("event");
  // Four records were posted, but the purchase goes to attribution, leaving three analytics
  // events.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].params, (std::vector<EventParam>{T("open_by", "auto"), T("action", "5_star"),
                                                       T("network_connect_type", "wifi")}));
  EXPECT_EQ(events[1].params,
            (std::vector<EventParam>{T("placement", "p"), T("network_connect_type", "wifi")}))
      << "level left out while not set";
  EXPECT_EQ(events[2].params, (std::vector<EventParam>{T("placement", "p"), I("level", 0),
                                                       T("network_connect_type", "wifi"), T("extra", "1")}));
  auto af = Recorded("attribution");
  ASSERT_EQ(af.size(), 1u);
  EXPECT_EQ(af[0].name, "af_purchase");
  EXPECT_EQ(af[0].params[1], T("af_quantity", "1"));
  EXPECT_EQ(af[0].params.size(), 7u);
}

// Every record whose parameters are its own fields: the event's name and its
// parameters in the catalogue's order and kinds, the ones left out while not
// set, and the connection type after them.
TEST_F(KestroHelperTest, EachRecordSendsItsFieldsInTheCataloguesOrder) {
  using namespace Kestro;
  const EventParam net = T("network_connect_type", "wifi");
  struct Case {
    // Type-erased so that records of different classes fit in one table.
    std::function<void()> post;
    const char* name;
    std::vector<EventParam> params;
  };
  // Builds a deferred post: the record is captured by value and nothing is sent until the returned
  // function runs. It must be mutable because filling and posting work on that captured copy.
  auto post = [](auto record, auto fill) {
    return [record, fill]() mutable {
      fill(record);
      record.Post();
    };
  };
  // The two level_up rows show an optional field absent and then present. The time_msec value does
  // not fit in 32 bits, so a narrowed field would show. For level, 0 is a real value and is sent,
  // while kNotSet leaves the parameter out.
  const std::vector<Case> cases = {
      {post(KestroLogLevelUp{}, [](auto& r) { r.level = "3"; }), "level_up", {T("level", "3"), net}},
      {post(KestroLogLevelUp{}, [](auto& r) { r.level = "3", r.character = "dog"; }),
       "level_up",
       {T("level", "3"), T("character", "dog"), net}},
      {post(KestroLogUseBooster{}, [](auto& r) { r.name = "undo", r.level = "4", r.mode = "m"; }),
       "use_booster",
       {T("name", "undo"), T("level", "4"), T("mode", "m"), net}},
      {post(KestroLogPostScore{}, [](auto& r) { r.level = "5"; }),
       "post_score",
       {I("score", 0), T("level", "5"), net}},
      {post(KestroLogSpentTime{}, [](auto& r) { r.placement = "menu", r.time_msec = 1234567890123; }),
       "app_spent_time",
       {T("placement", "menu"), I("time_msec", 1234567890123), net}},
      {post(KestroLogTutorialBegin{}, [](auto& r) { r.placement = "t1"; }),
       "tutorial_begin",
       {T("placement", "t1"), net}},
      {post(KestroLogTutorialComplete{}, [](auto& r) { r.placement = "t1"; }),
       "tutorial_complete",
       {T("placement", "t1"), net}},
      {post(KestroLogEarnVirtualCurrency{},
            [](auto& r) {
              // item_type stays unset on purpose: here an unset text is still sent, as "", unlike
              // level_up's character.
              r.virtual_currency_name = "coin", r.value = 2.5, r.placement = "p", r.item_id = "i";
            }),
       "earn_virtual_currency",
       {T("virtual_currency_name", "coin"), D("value", 2.5), T("placement", "p"), T("item_type", ""),
        T("item_id", "i"), net}},
      {post(KestroLogSpendVirtualCurrency{}, [](auto& r) { r.virtual_currency_name = "gem", r.value = 1; }),
       "spend_virtual_currency",
       {T("virtual_currency_name", "gem"), D("value", 1), T("placement", ""), T("item_type", ""),
        T("item_id", ""), net}},
      {post(KestroLogShowInterstitial{}, [](auto& r) { r.placement = "p", r.level = 0, r.mode = "m"; }),
       "show_interstitial",
       {T("placement", "p"), I("level", 0), T("mode", "m"), net}},
      {post(KestroLogVideoRewarded{},
            [](auto& r) { r.placement = "p", r.level = BaseKestroAnalyticLog::kNotSet; }),
       "video_rewarded",
       {T("placement", "p"), net}},
      {post(KestroLogClickIconShortcut{}, [](auto& r) { r.shortcut = "s"; }),
       "click_icon_shortcut",
       {T("shortcut", "s"), net}},
  };
  for (const Case& c : cases) c.post();
  auto events = Kind("event");
  // Each post must give exactly one event, since the loop pairs events with cases by index.
  // Stopping on a mismatch also keeps events[i] within range.
  ASSERT_EQ(events.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(events[i].name, cases[i].name);
    EXPECT_EQ(events[i].params, cases[i].params);
  }
}

}  // namespace
}  // namespace gapfill::test

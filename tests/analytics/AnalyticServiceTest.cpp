/*
 * Checks how AnalyticService routes an event by its module to the engine, app-analytics and
 * attribution outlets, and in which form each of them gets the parameters. Attribution is the
 * outlet with a state: until the service is told that it has started, its events wait in a queue,
 * and the start of AppFlyerController2 releases them in order. The other tests cover key-value
 * lists, impression reports, values kept across a restart, day spans and the column layout of the
 * debug printer.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "analytics/AnalyticService.h"
#include "analytics/AppFlyerController2.h"
#include "engine/core/DateTimeText.h"
#include "analytics/Zentra/Services/AnalyticService.h"
#include "support/ServicesFixture.h"

namespace gapfill::test {
namespace {

using engine::DateTimeText;
using engine::EventParam;

class AnalyticServiceTest : public ServicesFixture {
 protected:
  // Asked for anew on each call, so a test that calls Restart() does not go on using a pointer
  // from before it.
  AnalyticService& service() { return *AnalyticService::Instance(); }
};

TEST_F(AnalyticServiceTest, EachModuleReachesItsOutletsInTheTable) {
  struct Row {
    int module;
    bool host, firebase, appsFlyer;
  };
  // Row {5, 1, 1, 0} says that event m5 must show up at the engine and analytics outlets and stay
  // away from attribution. Module 7 reaches nothing, while 99 is treated like 0 and reaches all
  // three.
  const Row table[] = {
      {0, 1, 1, 1},  {1, 1, 0, 0},  {2, 0, 1, 0},  {3, 0, 0, 1},  {4, 1, 1, 1},
      {5, 1, 1, 0},  {6, 1, 0, 1},  {7, 0, 0, 0},  {8, 1, 1, 1},  {9, 1, 0, 1},
      {10, 1, 1, 0}, {11, 1, 1, 0}, {12, 0, 1, 1}, {13, 0, 1, 1}, {99, 1, 1, 1},
  };
  // Without this the attribution events would be queued, and the appsFlyer column could not be
  // observed.
  service().SetIsInitAppFlyerSuccess(true);
  for (const Row& r : table) {
    // Each row gets a name of its own, because events of earlier rows stay in the record and would
    // otherwise count as hits.
    char name[16];
    std::snprintf(name, sizeof name, "m%d", r.module);
    service().LogEvent(name, AnalyticDictionary::Make({{"placement", std::string("next_level")}}),
                       static_cast<ANALYTIC_MODULE>(r.module));
    auto reached = [&](const char* outlet) {
      auto names = Names(outlet);
      return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_EQ(reached("engine"), r.host) << name;
    EXPECT_EQ(reached("analytics"), r.firebase) << name;
    EXPECT_EQ(reached("attribution"), r.appsFlyer) << name;
  }
}

TEST_F(AnalyticServiceTest, EachOutletGetsTheDictionaryInItsOwnForm) {
  service().SetIsInitAppFlyerSuccess(true);
  service().LogEvent("ad shown-now",
                     AnalyticDictionary::Make({{"placement", std::string("next_level")}, {"n", int32_t{3}}}),
                     ANALYTIC_MODULE::ALL);
  // The integer tells the forms apart: int32_t 3 arrives at the engine as int64_t 3, and at
  // analytics and attribution as the text "3".
  auto host = Recorded("engine");
  ASSERT_EQ(host.size(), 1u);
  EXPECT_EQ(host[0].name, "ad shown-now");
  EXPECT_EQ(host[0].params,
            (std::vector<EventParam>{{"placement", std::string("next_level")}, {"n", int64_t{3}}}));
  auto app = Recorded("analytics");
  ASSERT_EQ(app.size(), 1u);
  EXPECT_EQ(app[0].name, "ad_shown_now") << "names change only on the app-analytics path";
  EXPECT_EQ(app[0].params,
            (std::vector<EventParam>{{"placement", std::string("next_level")}, {"n", std::string("3")}}));
  auto attribution = Recorded("attribution");
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(attribution[0].name, "ad shown-now");
  EXPECT_EQ(attribution[0].params,
            (std::vector<EventParam>{{"placement", std::string("next_level")}, {"n", std::string("3")}}));
  EXPECT_TRUE(logs.Contains(
      "AppsFlyer EventName: ad shown-now | -Param: placement -Value: next_level |-Param: n -Value: 3 |"));
}

TEST_F(AnalyticServiceTest, AttributionEventsAreHeldThenSentInOrderOnceTheControllerStartsIt) {
  // The two FIREBASE_APPSFLYER events go to analytics at once; only their attribution half is
  // held. The third has no analytics half, so analytics shows two names while the queue holds
  // three. A null dictionary is accepted for an event without parameters.
  service().LogEvent("start_level_004", nullptr, ANALYTIC_MODULE::FIREBASE_APPSFLYER);
  service().LogEvent("show_interstitial", AnalyticDictionary::Make({{"placement", std::string("undo")}}),
                     ANALYTIC_MODULE::FIREBASE_APPSFLYER);
  service().LogEvent("video_rewarded", nullptr, ANALYTIC_MODULE::APPSFLYER);
  EXPECT_EQ(Names("analytics"), (std::vector<std::string>{"start_level_004", "show_interstitial"}));
  EXPECT_EQ(service().AppFlyerEventQueue().size(), 3u);
  EXPECT_TRUE(Names("attribution").empty());

  auto* controller = engine().CreateGameObject("Attribution")->AddComponent<AppFlyerController2>();
  // The fields are filled before Step() because the controller starts during that step, and
  // without a devKey it starts nothing.
  controller->devKey = "key";
  controller->appID_GP = "com.example.gapfill";
  // One step is enough for the controller to start, raise the flag in the service and empty the
  // queue, oldest event first.
  Step();
  EXPECT_TRUE(service().IsInitAppFlyerSuccess());
  EXPECT_TRUE(service().AppFlyerEventQueue().empty());
  EXPECT_EQ(Names("attribution"),
            (std::vector<std::string>{"start_level_004", "show_interstitial", "video_rewarded"}));
  EXPECT_TRUE(logs.Contains("AppsFlyer EventName: start_level_004"));

  service().LogEvent("later", nullptr, ANALYTIC_MODULE::APPSFLYER);
  EXPECT_EQ(Names("attribution").back(), "later") << "sent at once now";
}

TEST_F(AnalyticServiceTest, ResendingWhileStillNotStartedKeepsEveryEventInOrder) {
  service().LogEvent("a", nullptr, ANALYTIC_MODULE::APPSFLYER);
  service().LogEvent("b", nullptr, ANALYTIC_MODULE::APPSFLYER);
  // Attribution has not started, so nothing can be delivered here. Each event has to be back in
  // the queue exactly once and in its old place, neither lost nor doubled.
  service().ReSendEventFailedAppflyerEventQueue();
  ASSERT_EQ(service().AppFlyerEventQueue().size(), 2u);
  EXPECT_EQ(service().AppFlyerEventQueue()[0].eventName, "a");
  EXPECT_EQ(service().AppFlyerEventQueue()[1].eventName, "b");

  // Two stored events with different modules: resending the Firebase queue sends "f" alone, and
  // the one stored under ALL does not reach analytics.
  service().StoreFailedEvent({"f", nullptr, ANALYTIC_MODULE::FIREBASE});
  service().StoreFailedEvent({"x", nullptr, ANALYTIC_MODULE::ALL});
  service().ReSendEventFailedFirebaseEventQueue();
  EXPECT_TRUE(service().FirebaseEventQueue().empty());
  EXPECT_EQ(Names("analytics"), std::vector<std::string>{"f"});
}

TEST_F(AnalyticServiceTest, KeyValueListsSkipEmptyKeysAndNoneValues) {
  // The list is read as key and value in turn. k1 with 5 is kept, the empty key takes its 6 with
  // it, k2 is dropped for having no value, and the trailing k3 has no partner at all.
  service().LogNormalAnalyticMultipleKeyValue(
      "e", {std::string("k1"), int32_t{5}, std::string(""), int32_t{6}, std::string("k2"), std::monostate{},
            std::string("k3")});
  auto recorded = Recorded("analytics");
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].params, (std::vector<EventParam>{{"k1", std::string("5")}}));

  // A key that is not text and a key given twice each spoil their whole list: one logged error
  // apiece, and no event with the remaining pairs.
  service().LogNormalAnalyticMultipleKeyValue("bad", {int32_t{1}, int32_t{2}});
  service().LogNormalAnalyticMultipleKeyValue("twice", {std::string("k"), 1.0, std::string("k"), 2.0});
  EXPECT_EQ(Logged("Something wrong while parsing parameter: "), 2);
  EXPECT_EQ(Recorded("analytics").size(), 1u) << "nothing sent for a bad list";
}

TEST_F(AnalyticServiceTest, ImpressionsAreReportedTwiceWithTheSameDictionary) {
  service().SetIsInitAppFlyerSuccess(true);
  ImpressionData data;
  data.NetworkName = "net";
  data.AdUnitIdentifier = "unit";
  data.Revenue = 0.25;
  data.Placement = "p";
  data.CountryCode = "DE";
  data.AdFormat = "BANNER";
  service().SendEvent(data, "ignored");
  EXPECT_EQ(Names("analytics"), (std::vector<std::string>{"ad_impression", "ad_impression_revenue"}));
  auto first = Recorded("analytics")[0];
  // ad_platform and currency come from no field set above. The revenue stays a double, unlike
  // integers, which reach this outlet as text.
  EXPECT_EQ(first.params, (std::vector<EventParam>{{"ad_platform", std::string("AppLovin")},
                                                   {"ad_source", std::string("net")},
                                                   {"ad_unit_name", std::string("unit")},
                                                   {"currency", std::string("USD")},
                                                   {"value", 0.25},
                                                   {"placement", std::string("p")},
                                                   {"country_code", std::string("DE")},
                                                   {"ad_format", std::string("BANNER")}}));
  EXPECT_EQ(Names("attribution").size(), 2u);
}

TEST_F(AnalyticServiceTest, StoredTimesRevenuesAndDaySpans) {
  service().SetTimeLogin("daily", "2026-01-02 03:04:05");
  service().SetRevenueCache("inter", 0.1);
  // Only what was written to storage can be read back after this, so the checks below do not pass
  // on values held in memory.
  Restart();
  EXPECT_EQ(service().GetTimeLogin("daily"), "2026-01-02 03:04:05");
  // The revenue goes through a float: 0.1 comes back as roughly 0.1000000015, so comparing it with
  // the double 0.1 would fail.
  EXPECT_EQ(service().GetRevenueCache("inter"), static_cast<double>(0.1f));
  EXPECT_EQ(service().GetRevenueCache("none"), 0.0);
  // A key that was never set still yields a time that parses, not an empty text.
  EXPECT_TRUE(DateTimeText::Parse(service().GetTimeLogin("other")).has_value());

  // This is 23:59 on the day before yesterday. At noon it lies 36 hours and 1 minute back, less
  // than two full days, yet it must count as 2: calendar days are compared, not elapsed hours.
  auto twoDaysBack = DateTimeText::Midnight(DateTimeText::Clock::now()) - std::chrono::hours(48) +
                     std::chrono::minutes(23 * 60 + 59);
  EXPECT_TRUE(service().CheckConditionDay(DateTimeText::Format(twoDaysBack), 2));
  EXPECT_FALSE(service().CheckConditionDay(DateTimeText::Now(), 1));
  // An empty text fails even a span of 0 days, whereas a text that is no date passes even a span
  // of 100.
  EXPECT_FALSE(service().CheckConditionDay("", 0));
  EXPECT_TRUE(service().CheckConditionDay("not a date", 100));
}

TEST(DebugAnalyticServiceTest, PrintsEventsInColumns) {
  EXPECT_EQ(Zentra::Services::AnalyticService::Dictionary_ToLog(nullptr), "empty");
  AnalyticDictionary empty;
  EXPECT_EQ(Zentra::Services::AnalyticService::Dictionary_ToLog(&empty), "{\n}");
  AnalyticDictionary d{{"level", int32_t{4}}, {"gone", std::monostate{}}};
  // Keys are padded to 40 characters and values to 60: "level" is 5 plus 35 spaces, "null" is 4
  // plus 56. A none value is printed as null here instead of being skipped.
  std::string expected = "{\n    { level" + std::string(35, ' ') + ",  4" + std::string(59, ' ') + " },\n" +
                         "    { gone" + std::string(36, ' ') + ",  null" + std::string(56, ' ') + " },\n}";
  EXPECT_EQ(Zentra::Services::AnalyticService::Dictionary_ToLog(&d), expected);
}

}  // namespace
}  // namespace gapfill::test

/*
 * Follows events from the logging calls through the store to a collector over HTTP, and checks how
 * installation ids, tokens and conversion data behave. Logging only records into the store; once
 * StartServices is given an address, an uploader sends what is stored and moves the
 * UploadedThrough mark when a batch is accepted. That work runs beside the test, so the upload
 * tests poll with WaitUntil instead of checking at once. Attribution works differently: its
 * listener hears its data in a later Step.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <nlohmann/json.hpp>

#include "sdk/Analytics.h"
#include "sdk/Attribution.h"
#include "sdk/ConversionDataListener.h"
#include "sdk/EventUploader.h"
#include "sdk/Installations.h"
#include "sdk/ServiceError.h"
#include "support/Collector.h"
#include "support/KilledChild.h"
#include "support/LocalHttpServer.h"
#include "support/ServicesFixture.h"
#include "support/TempDir.h"
#include "engine/core/Random.h"
#include "engine/sched/Routine.h"

namespace gapfill::test {
namespace {

using namespace std::chrono_literals;
using engine::EventParam;

class AnalyticsTest : public ServicesFixture {};

// Built by appending: GCC 12 warns falsely on "text" + std::to_string(i).
std::string Nth(int i) {
  std::string s = "e";
  s += std::to_string(i);
  return s;
}

TEST_F(AnalyticsTest, EventsKeepTheirTypedParametersInOrderAndCollectionCanBeSwitchedOff) {
  sdk::Analytics::LogEvent("level_end",
                           {{"level", std::string("7")}, {"play_time", int64_t{35}}, {"v", 2.5}});
  sdk::Analytics::SetUserProperty("level", "7");
  sdk::Analytics::SetUserId("user-1");
  // An event logged while collection is off is lost, not held back: after it is switched on again
  // the record still has only three entries.
  sdk::Analytics::SetAnalyticsCollectionEnabled(false);
  sdk::Analytics::LogEvent("dropped");
  sdk::Analytics::SetAnalyticsCollectionEnabled(true);
  // The refused event must leave no trace either, or the count below would be four.
  EXPECT_THROW(sdk::Analytics::LogEvent(""), sdk::ServiceError);

  auto recorded = Recorded("analytics");
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(recorded[0].name, "level_end");
  EXPECT_EQ(recorded[0].params,
            (std::vector<EventParam>{{"level", std::string("7")}, {"play_time", int64_t{35}}, {"v", 2.5}}));
  EXPECT_EQ(recorded[1].kind, "user_property");
  // A user property keeps its value as a parameter called "value", while a user id is kept as the
  // name of its record.
  EXPECT_EQ(recorded[1].params, (std::vector<EventParam>{{"value", std::string("7")}}));
  EXPECT_EQ(recorded[2].kind, "user_id");
  EXPECT_EQ(recorded[2].name, "user-1");
}

TEST_F(AnalyticsTest, AKilledProcessLosesNoRecordedEvent) {
  TempDir dir;
  auto file = engine::EventStore::FileIn(dir.path());
  ASSERT_TRUE(RunInKilledChild([&] {
    // Never destroyed, as in a killed process: its destructor's sync must not
    // be what saves the events.
    auto* store = new engine::EventStore(file);
    // LogEvent is given no store, so the child's own must be made the current one before the loop.
    engine::EventStore::SetCurrent(store);
    for (int i = 0; i < 300; ++i) sdk::Analytics::LogEvent(Nth(i), {{"i", int64_t{i}}});
  }));
  // The child's memory is gone with it, so this store can only find what had reached the file by
  // the time the child was killed.
  engine::EventStore reopened(file);
  auto all = reopened.ReadAll("analytics");
  ASSERT_EQ(all.size(), 300u);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(all[i].name, Nth(i));
    EXPECT_EQ(all[i].params, (std::vector<EventParam>{{"i", int64_t{i}}}));
  }
}

TEST_F(AnalyticsTest, InstallationIdIsMadeOnceAndTokensAreFresh) {
  std::string id = sdk::Installations::DefaultInstance().Id();
  EXPECT_EQ(id.size(), 22u);
  // The restart lies between the two reads, so an id kept only in memory would not come back the
  // same.
  Restart();
  EXPECT_EQ(sdk::Installations::DefaultInstance().Id(), id);
  // With false the token already made is handed out again; true asks for a new one.
  std::string t1 = sdk::Installations::DefaultInstance().GetTokenAsync(false).Result();
  EXPECT_EQ(sdk::Installations::DefaultInstance().GetTokenAsync(false).Result(), t1);
  EXPECT_NE(sdk::Installations::DefaultInstance().GetTokenAsync(true).Result(), t1);
  for (const auto& e : store().Entries()) EXPECT_NE(e.ValueText(), t1) << "the token is never stored";
  // Another installation played with the same seed is another installation:
  // its rows must not be taken for this one's.
  store().DeleteKey(sdk::Installations::kIdKey);
  // Seeding the game's generator alike before both ids would make them equal if they were drawn
  // from it. The stored key is deleted each time, since otherwise the kept id would simply be
  // returned.
  engine::Random::InitState(1);
  const std::string first = sdk::Installations::DefaultInstance().Id();
  store().DeleteKey(sdk::Installations::kIdKey);
  engine::Random::InitState(1);
  EXPECT_NE(sdk::Installations::DefaultInstance().Id(), first);
}

TEST_F(AnalyticsTest, UploadsSurviveACollectorThatIsDownForAWhile) {
  // The port is chosen before anything listens on it, so that the uploader first fails and a
  // server can later open at the very address it keeps trying.
  int port = LocalHttpServer::UnusedPort();
  StartServices(UploadTo(LocalHttpServer::UrlOf(port, "/batch")));
  for (int i = 0; i < 20; ++i) sdk::Analytics::LogEvent("e", {{"i", int64_t{i}}});
  ASSERT_TRUE(WaitUntil([&] { return services().uploader()->BatchesFailed() >= 3; }));
  EXPECT_EQ(events().UploadedThrough("analytics"), 0u) << "nothing is marked while nobody accepts";

  // The collector comes up, still refusing twice, then takes everything.
  Collector collector;
  collector.refuseNext = 2;
  LocalHttpServer http(port);
  collector.Mount(http.server());
  ASSERT_TRUE(http.Start());
  // Ten new events join the twenty still waiting, so old and new must arrive in one unbroken
  // order.
  for (int i = 20; i < 30; ++i) sdk::Analytics::LogEvent("e", {{"i", int64_t{i}}});
  std::vector<uint64_t> expected;
  // The numbers are read back from the store, after the last event is logged, instead of being
  // assumed to run from 1 to 30.
  for (const auto& r : Recorded("analytics")) expected.push_back(r.sequence);
  // The collector counts a batch before its answer reaches the uploader, which
  // marks it only then: wait for both.
  ASSERT_TRUE(WaitUntil(
      [&] { return collector.Count() >= 30 && events().UploadedThrough("analytics") == expected.back(); }, 10));
  // The server is still running and its thread writes these fields, so they are read under the
  // collector's lock.
  std::lock_guard lock(collector.mutex);
  EXPECT_EQ(collector.sequences, expected) << "each event once, in order";
  EXPECT_EQ(collector.installationId, sdk::Installations::DefaultInstance().Id());
  EXPECT_EQ(events().UploadedThrough("analytics"), expected.back());
}

// A collector that refuses everything is asked less and less often, the
// pause doubling from its shortest: five refusals lie at least 40 + 80 + 160
// + 320 ms apart (160 ms without doubling; a loaded machine only makes them
// later), and well within 20 s, where a back-off that jumped to its longest
// (a minute) would take four.
TEST_F(AnalyticsTest, TheBackOffDoublesWhileTheCollectorRefuses) {
  Collector collector;
  // More refusals than the test can reach, so no batch is accepted while it runs.
  collector.refuseNext = 1000000;
  LocalHttpServer http;
  collector.Mount(http.server());
  ASSERT_TRUE(http.Start());
  sdk::ServicesSettings settings = UploadTo(http.Url("/batch"));
  settings.uploadRetryMin = 40ms;
  settings.uploadRetryMax = 60s;
  // Logged before the services start, so the uploader has something to send from its first moment.
  sdk::Analytics::LogEvent("e");
  // Taken before the start, so the measured time covers every pause and can only come out longer
  // than their sum, never shorter.
  const auto start = std::chrono::steady_clock::now();
  StartServices(settings);
  ASSERT_TRUE(WaitUntil([&] { return services().uploader()->BatchesFailed() >= 5; }, 20));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 600ms);
}

TEST_F(AnalyticsTest, EventsLeftByAnEarlierRunAreUploadedAtTheNextStart) {
  // These are logged before the test names any collector, so they can only arrive if the uploader
  // begins with what the store already holds.
  for (int i = 0; i < 5; ++i) sdk::Analytics::LogEvent("old");
  Collector collector;
  LocalHttpServer http;
  collector.Mount(http.server());
  ASSERT_TRUE(http.Start());
  StartServices(UploadTo(http.Url("/batch")));
  EXPECT_TRUE(WaitUntil([&] { return collector.Count() == 5; }));
}

// Keeps what it hears in order: a success with its data, a failure as the bare word, since error
// texts are not compared here. The app-open calls are ignored.
struct RecordingListener : sdk::ConversionDataListener {
  std::vector<std::string> heard;
  void onConversionDataSuccess(const std::string& d) override { heard.push_back("success:" + d); }
  void onConversionDataFail(const std::string& e) override { heard.push_back("fail"); }
  void onAppOpenAttribution(const std::string&) override {}
  void onAppOpenAttributionFailure(const std::string&) override {}
};

TEST_F(AnalyticsTest, AttributionHandsTheConversionFileToTheListenerAfterStart) {
  TempDir dir;
  TempDir::Write(dir / "conversion.json", R"({"af_status":"Organic"})");
  sdk::ServicesSettings s;
  s.conversionDataPath = (dir / "conversion.json").string();
  StartServices(s);
  RecordingListener listener;
  sdk::Attribution& attribution = sdk::Attribution::Current();
  // An empty key is refused. The single entry expected below also shows that this failed call did
  // not register the listener a second time.
  EXPECT_THROW(attribution.InitSDK("", "app", &listener), sdk::ServiceError);
  attribution.InitSDK("dev-key-secret", "com.example.gapfill", &listener);
  attribution.StartSDK();
  EXPECT_TRUE(listener.heard.empty()) << "delivered on the main thread, not inside start";
  Step();
  // The file's text arrives exactly as written, and once.
  EXPECT_EQ(listener.heard, (std::vector<std::string>{R"(success:{"af_status":"Organic"})"}));
  for (const auto& r : Recorded("attribution")) EXPECT_EQ(r.name.find("dev-key-secret"), std::string::npos);

  s.conversionDataPath = (dir / "missing.json").string();
  StartServices(s);
  RecordingListener other;
  sdk::Attribution::Current().InitSDK("k", "app", &other);
  sdk::Attribution::Current().StartSDK();
  // Removed after StartSDK but before the Step that delivers, so neither a success nor a failure
  // already on its way may reach it.
  sdk::Attribution::Current().RemoveListener(&other);
  Step();
  EXPECT_TRUE(other.heard.empty()) << "a removed listener hears nothing";
}

}  // namespace
}  // namespace gapfill::test

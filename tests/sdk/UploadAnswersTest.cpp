// What becomes of a batch for each answer a collector, a proxy or a captive
// portal can give, across launches and at the quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <future>
#include <thread>

#include "engine/storage/EventStore.h"
#include "sdk/EventUploader.h"
#include "support/Collector.h"
#include "support/LocalHttpServer.h"
#include "support/RawServer.h"
#include "support/ServicesFixture.h"
#include "support/TempDir.h"

namespace gapfill::test {
namespace {

using namespace std::chrono_literals;
using engine::EventStore;

std::string HttpDate(std::chrono::system_clock::time_point when) {
  const time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return text;
}

// An uploader over a store of its own, in a fresh folder, posting to a
// server on 127.0.0.1 that answers every post the same way.
class UploadAnswersTest : public ServicesFixture {
 protected:
  struct Answer {
    int status = 200;
    std::string body;
    std::string header, headerValue;
  };
  void Serve(Answer answer) {
    http_ = std::make_unique<LocalHttpServer>();
    posts_ = 0;
    http_->server().Post("/batch", [this, answer](const httplib::Request&, httplib::Response& res) {
      ++posts_;
      res.status = answer.status;
      if (!answer.header.empty()) res.set_header(answer.header, answer.headerValue);
      if (!answer.body.empty()) res.set_content(answer.body, "text/html");
    });
    ASSERT_TRUE(http_->Start());
  }
  sdk::ServicesSettings Settings() {
    sdk::ServicesSettings s = UploadTo(http_->Url("/batch"));
    s.uploadRetryMin = 200ms;
    s.uploadRetryMax = 30s;
    return s;
  }
  // Records three events, lets an uploader meet one answer, then quits it.
  void AfterOneAnswer(EventStore& store) {
    for (int i = 0; i < 3; ++i) store.Record("analytics", "event", "e");
    sdk::EventUploader uploader(store, "analytics", "install", Settings());
    EXPECT_TRUE(WaitUntil([&] { return uploader.BatchesAccepted() + uploader.BatchesFailed() > 0; }));
  }
  // A collector of its own, for the tests that need more than one answer.
  sdk::ServicesSettings Mount(Collector& collector) {
    http_ = std::make_unique<LocalHttpServer>();
    collector.Mount(http_->server());
    EXPECT_TRUE(http_->Start());
    return Settings();
  }
  static int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  std::atomic<int> posts_{0};  // outlives the server, whose handler counts a post still under way
  std::unique_ptr<LocalHttpServer> http_;
};

TEST_F(UploadAnswersTest, OnlyAnAcknowledgementDeliversAndEachRefusalPausesAsItSays) {
  const int64_t never = -1;  // no pause
  struct Case {
    const char* what;
    Answer answer;
    uint64_t through;  // of the three events, taken
    int64_t pauseMs;   // then asked of the uploader (about)
    int posts;         // made in all, the quit's included
  };
  const auto inTwoHours = std::chrono::system_clock::now() + 2h;
  const Case cases[] = {
      {"200 acknowledging the batch", {200, R"({"last_sequence":3})", "", ""}, 3, never, 1},
      {"200 with an empty body", {200, "", "", ""}, 3, never, 1},
      {"200 with garbage (a captive portal)", {200, "<html>Sign in to the Wi-Fi</html>", "", ""}, 0, 200, 1},
      {"200 acknowledging what was not sent", {200, R"({"last_sequence":99})", "", ""}, 0, 200, 1},
      // The rest of a batch taken in part is offered at once, and then
      // refused, as its answer names no event of it.
      {"200 acknowledging part", {200, R"({"last_sequence":2})", "", ""}, 2, 200, 2},
      {"204", {204, "", "", ""}, 3, never, 1},
      {"299 with an empty body", {299, "", "", ""}, 3, never, 1},
      {"299 with garbage", {299, "ok", "", ""}, 0, 200, 1},
      {"302 elsewhere", {302, "", "Location", "http://127.0.0.1:9/"}, 0, 30'000, 1},
      {"403", {403, "forbidden", "", ""}, 0, 30'000, 1},
      {"429 asking 3600 s", {429, "", "Retry-After", "3600"}, 0, 3'600'000, 1},
      {"429 asking until a date", {429, "", "Retry-After", HttpDate(inTwoHours)}, 0, 7'200'000, 1},
      {"429 asking nothing", {429, "", "", ""}, 0, 200, 1},
      {"500", {500, "oops", "", ""}, 0, 200, 1},
      {"503 asking 120 s", {503, "", "Retry-After", "120"}, 0, 120'000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Serve(c.answer);
    TempDir dir;
    EventStore store(EventStore::FileIn(dir.path()));
    AfterOneAnswer(store);
    const EventStore::UploadState state = store.Upload("analytics");
    EXPECT_EQ(state.through, c.through);
    EXPECT_EQ(posts_, c.posts) << "a refused batch is not posted again at the quit";
    if (c.pauseMs == never) {
      EXPECT_EQ(state.pauseMs, 0);
      EXPECT_EQ(state.pauseEndMs, 0);
    } else {
      EXPECT_NEAR(static_cast<double>(state.pauseMs), static_cast<double>(c.pauseMs), 3000.0);
      EXPECT_NEAR(static_cast<double>(state.pauseEndMs - NowMs()), static_cast<double>(c.pauseMs), 3000.0);
    }
  }
}

// The pause outlives the launch: a collector that asked for an hour is not
// asked again by the next run.
TEST_F(UploadAnswersTest, APauseAskedForHoldsAtTheNextLaunch) {
  Serve({429, "", "Retry-After", "3600"});
  TempDir dir;
  EventStore store(EventStore::FileIn(dir.path()));
  AfterOneAnswer(store);
  ASSERT_EQ(posts_, 1);
  {
    sdk::EventUploader next(store, "analytics", "install", Settings());
    store.Record("analytics", "event", "later");
    next.Notify();
    next.PostNow();
    std::this_thread::sleep_for(500ms);
  }
  EXPECT_EQ(posts_, 1) << "nothing asked before the hour is over, not even at the quit";
  EXPECT_EQ(store.UploadedThrough("analytics"), 0u);
}

// A clock set back two days must not stretch a stored pause of 300 ms into
// two days: no pause lasts longer than it was asked for.
TEST_F(UploadAnswersTest, AClockSetBackCannotLengthenAStoredPause) {
  Serve({200, "", "", ""});
  TempDir dir;
  EventStore store(EventStore::FileIn(dir.path()));
  store.Record("analytics", "event", "e");
  EventStore::UploadState paused;
  paused.pauseMs = 300;
  paused.pauseEndMs = NowMs() + 2 * 24 * 3600 * 1000LL;
  ASSERT_TRUE(store.SaveUpload("analytics", paused));
  {
    sdk::EventUploader uploader(store, "analytics", "install", Settings());
    EXPECT_TRUE(WaitUntil([&] { return store.UploadedThrough("analytics") == 1; }, 10));
  }

  // Nor is the far end kept: launch after launch, the clock still set back,
  // would each find a whole pause again.
  paused = store.Upload("analytics");
  paused.pauseMs = 3'600'000;
  paused.pauseEndMs = NowMs() + 2 * 24 * 3600 * 1000LL;
  ASSERT_TRUE(store.SaveUpload("analytics", paused));
  { sdk::EventUploader launch(store, "analytics", "install", Settings()); }
  EXPECT_LE(store.Upload("analytics").pauseEndMs, NowMs() + paused.pauseMs);
}

// The back-off doubles from its shortest while the collector fails, and the
// next launch goes on from where it was.
TEST_F(UploadAnswersTest, TheBackOffDoublesAndIsKeptAcrossLaunches) {
  Serve({500, "", "", ""});
  TempDir dir;
  EventStore store(EventStore::FileIn(dir.path()));
  sdk::ServicesSettings s = Settings();
  s.uploadRetryMin = 100ms;
  store.Record("analytics", "event", "e");
  {
    sdk::EventUploader uploader(store, "analytics", "install", s);
    ASSERT_TRUE(WaitUntil([&] { return store.Upload("analytics").pauseMs == 400; }, 10));
  }
  // Each pause is twice the one before: 100, 200, 400, then 800 ms.
  EXPECT_EQ(store.Upload("analytics").backoffMs, 800);
  const int before = posts_;
  {
    sdk::EventUploader next(store, "analytics", "install", s);
    ASSERT_TRUE(WaitUntil([&] { return store.Upload("analytics").pauseMs == 800; }, 10));
  }
  EXPECT_EQ(posts_, before + 1);
}

// A collector refusing posts over five events, and one event larger than it
// takes even alone: everything else arrives, in order and once, and the one
// is set aside, counted and said once. A last event refused alone waits for
// one that the collector takes after it.
TEST_F(UploadAnswersTest, TooLargeSplitsTheBatchDownToOneAndSetsAsideWhatIsRefusedAlone) {
  Collector collector;
  collector.maxEvents = 5;
  collector.maxBytes = 2000;
  sdk::ServicesSettings s = Mount(collector);
  s.uploadBatchSize = 100;
  TempDir dir;
  EventStore store(EventStore::FileIn(dir.path()));
  std::vector<uint64_t> expected;
  for (int i = 0; i < 40; ++i) {
    const uint64_t seq = store.Record("analytics", "event", "e", {{"i", int64_t{i}}});
    if (i == 17) {
      store.Record("analytics", "event", "huge", {{"text", std::string(5000, 'x')}});
    }
    expected.push_back(seq);
  }
  const uint64_t lastHuge = store.Record("analytics", "event", "huge", {{"text", std::string(5000, 'x')}});
  sdk::EventUploader uploader(store, "analytics", "install", s);
  ASSERT_TRUE(WaitUntil([&] { return store.UploadedThrough("analytics") == lastHuge - 1; }, 20));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(store.UploadedThrough("analytics"), lastHuge - 1) << "nothing taken after it yet";
  expected.push_back(store.Record("analytics", "event", "after"));
  uploader.Notify();
  ASSERT_TRUE(WaitUntil([&] { return store.UploadedThrough("analytics") == store.LastSequence(); }, 20));
  std::lock_guard lock(collector.mutex);
  EXPECT_EQ(collector.sequences, expected);
  EXPECT_EQ(store.Upload("analytics").setAside, 2u);
  EXPECT_EQ(Logged("Analytics upload: the collector refuses event 19 ('huge'"), 1);
}

// A collector, or a proxy before it, that answers 413 to every post: no
// event is set aside for it. Once a batch's worth is refused one by one,
// all are kept and offered again after the longest back-off.
TEST_F(UploadAnswersTest, ACollectorRefusingEveryEventAloneHasNoneSetAside) {
  Collector collector;
  collector.maxEvents = 0;
  sdk::ServicesSettings s = Mount(collector);
  TempDir dir;
  EventStore store(EventStore::FileIn(dir.path()));
  for (int i = 0; i < 40; ++i) store.Record("analytics", "event", "e");
  {
    sdk::EventUploader uploader(store, "analytics", "install", s);
    ASSERT_TRUE(WaitUntil([&] { return store.Upload("analytics").pauseMs == 30'000; }, 10));
  }
  const EventStore::UploadState state = store.Upload("analytics");
  EXPECT_EQ(state.through, 0u);
  EXPECT_EQ(state.setAside, 0u);
  EXPECT_EQ(Logged("Analytics upload refused (HTTP 413 for every event, even alone)"), 1);
}

// Events kept in memory only (the events file cannot be opened) are numbered
// from 1 again, numbers this installation may have sent already: they are
// not sent, or a collector would drop them as repeats or take them in place
// of the first.
TEST_F(UploadAnswersTest, EventsKeptInMemoryOnlyAreNotSent) {
  Serve({200, "", "", ""});
  TempDir dir;
  EventStore memory(dir / "missing" / EventStore::kFileName);
  ASSERT_FALSE(memory.IsPersistent());
  EventStore::SetCurrent(&memory);
  StartServices(Settings());
  EXPECT_EQ(services().uploader(), nullptr);
  EXPECT_EQ(Logged("Analytics upload: off for this run: the events file cannot be used"), 1);
  EventStore::SetCurrent(&events());
  StartServices({});
}

// At the quit, what waits is posted at once, however long the gathering
// pause; and a collector that does not answer holds the quit only for the
// quit's deadline.
TEST_F(UploadAnswersTest, TheQuitPostsWhatWaitsWithinItsDeadline) {
  Collector collector;
  sdk::ServicesSettings s = Mount(collector);
  s.uploadDelay = 1h;
  TempDir dir;
  EventStore store(EventStore::FileIn(dir.path()));
  {
    sdk::EventUploader uploader(store, "analytics", "install", s);
    for (int i = 0; i < 10; ++i) store.Record("analytics", "event", "e");
    uploader.Notify();
  }
  EXPECT_EQ(collector.Count(), 10u);
  EXPECT_EQ(store.UploadedThrough("analytics"), 10u);

  // A collector that takes the post and never answers.
  RawServer silent([](RawServer::Connection& c) {
    c.ReadRequestHead();
    while (!c.Stopping()) std::this_thread::sleep_for(5ms);
  });
  s.analyticsUrl = silent.Url("/batch");
  s.uploadTimeout = 60s;
  store.Record("analytics", "event", "e");
  auto quit = std::async(std::launch::async, [&] {
    sdk::EventUploader uploader(store, "analytics", "install", s);
    uploader.Notify();
  });
  EXPECT_EQ(quit.wait_for(10s), std::future_status::ready) << "the quit waits at most its deadline (2 s)";
  EXPECT_EQ(store.UploadedThrough("analytics"), 10u) << "the last one stays for the next run";
}

}  // namespace
}  // namespace gapfill::test

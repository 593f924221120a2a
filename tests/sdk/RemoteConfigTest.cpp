/*
 * Runs the remote configuration against small HTTP servers and checks the task, the status, the
 * values and the stored pause that each answer leaves behind. A test first sets an address, which
 * starts the services anew, then fetches and keeps the main thread turning until the continuation
 * has run. Fetched values take effect only after a separate activation, while a pause asked for by
 * the server goes to the store and so holds after a restart. Handlers run on the server's threads,
 * which is why the counters and stop flags they share with a test are atomic.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "engine/platform/Network.h"
#include "sdk/RemoteConfig.h"
#include "sdk/RetryAfter.h"
#include "support/LocalHttpServer.h"
#include "support/ServicesFixture.h"
#include "engine/sched/Routine.h"

namespace gapfill::test {
namespace {

using namespace std::chrono_literals;

class RemoteConfigTest : public ServicesFixture {
 protected:
  // Serves `status` with `body` (and the extra header) at /config, counting requests.
  void Serve(int status, std::string body, std::string header = {}, std::string headerValue = {}) {
    // The arguments are captured by value because the handler runs after Serve has returned.
    http_.server().Get("/config", [=, this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.status = status;
      if (!header.empty()) res.set_header(header, headerValue);
      res.set_content(body, "application/json");
    });
    // A failed assertion here leaves only Serve, not the test that called it.
    ASSERT_TRUE(http_.Start());
    UseAddress(http_.Url("/config"));
  }
  void UseAddress(const std::string& url, std::chrono::milliseconds timeout = 5000ms) {
    sdk::ServicesSettings s;
    s.configUrl = url;
    s.fetchTimeout = timeout;
    StartServices(s);
  }
  // Asked for at each use and not kept, because UseAddress and Restart put new services in place
  // of the old.
  sdk::RemoteConfig& config() { return services().remoteConfig(); }
  // Fetches and waits on the main thread for the continuation.
  sdk::Task<> FetchAndWait(std::chrono::seconds expiration = 0s) {
    // With an expiration of zero, values fetched a moment ago do not hold back a request; only a
    // pause still does.
    sdk::Task<> task = config().FetchAsync(expiration);
    bool continued = false;
    task.ContinueWithOnMainThread([&](const sdk::Task<>&) { continued = true; });
    EXPECT_TRUE(WaitUntil([&] { return continued; }));
    return task;
  }

  LocalHttpServer http_;
  std::atomic<int> requests_{0};
};

TEST_F(RemoteConfigTest, FetchedValuesWaitForActivationAndListWithDefaultsInKeyOrder) {
  Serve(200, R"({"zeta":"x","count":5,"on":true,"nested":{"a":[1,2]}})");
  // The default for count differs from the served 5, so the value read shows which of the two is
  // in force.
  config().SetDefaultsAsync({{"show_inter_at_level", int64_t{2}}, {"count", int64_t{1}}});

  sdk::Task<> task = FetchAndWait();
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  sdk::ConfigInfo info = config().Info();
  EXPECT_EQ(info.LastFetchStatus, sdk::LastFetchStatus::Success);
  EXPECT_GT(info.FetchTime, sdk::ConfigInfo::Clock::now() - 1min);
  EXPECT_EQ(config().GetValue("count").StringValue, "1") << "fetched values are not active before activation";

  bool changed = false;
  config().ActivateAsync().ContinueWithOnMainThread([&](const sdk::Task<bool>& t) { changed = t.Result(); });
  // The continuation is bound to the main thread, which is this one, so it cannot run before this
  // step.
  Step();
  EXPECT_TRUE(changed);
  // Four served keys and two defaults make five, as count is in both and is listed once.
  EXPECT_EQ(config().Keys(),
            (std::vector<std::string>{"count", "nested", "on", "show_inter_at_level", "zeta"}));
  // Values that are not texts are read as their JSON: 5 as "5", true as "true", and an object in
  // compact form.
  EXPECT_EQ(config().GetValue("count").StringValue, "5");
  EXPECT_EQ(config().GetValue("count").Source, sdk::ValueSource::RemoteValue);
  EXPECT_EQ(config().GetValue("on").StringValue, "true");
  EXPECT_EQ(config().GetValue("nested").StringValue, R"({"a":[1,2]})");
  EXPECT_EQ(config().GetValue("show_inter_at_level").Source, sdk::ValueSource::DefaultValue);
  EXPECT_EQ(config().GetValue("unknown").Source, sdk::ValueSource::StaticValue);

  // Within the cache expiration nothing is asked again.
  FetchAndWait(3600s);
  EXPECT_EQ(requests_, 1);
}

TEST_F(RemoteConfigTest, TooManyRequestsThrottlesUntilRetryAfter) {
  Serve(429, "slow down", "Retry-After", "120");
  // Taken before the request, so that the end of the pause can be bounded from both sides. The
  // second of slack each way allows for times kept in whole seconds.
  auto before = sdk::ConfigInfo::Clock::now();

  sdk::Task<> task = FetchAndWait();
  // A 429 completes the task, unlike the other refusals, and only the status tells of the failure.
  EXPECT_TRUE(task.IsCompletedSuccessfully()) << "the server answered";
  sdk::ConfigInfo info = config().Info();
  EXPECT_EQ(info.LastFetchStatus, sdk::LastFetchStatus::Failure);
  EXPECT_EQ(info.LastFetchFailureReason, sdk::FetchFailureReason::Throttled);
  EXPECT_GE(info.ThrottledEndTime, before + 119s);
  EXPECT_LE(info.ThrottledEndTime, sdk::ConfigInfo::Clock::now() + 121s);

  // The expiration is zero again, so nothing but the pause can keep this fetch from the server.
  FetchAndWait();
  EXPECT_EQ(requests_, 1) << "no request before the throttle ends";
  EXPECT_EQ(config().Info().LastFetchFailureReason, sdk::FetchFailureReason::Throttled);
}

TEST_F(RemoteConfigTest, TooManyRequestsWithoutRetryAfterThrottlesForAMinute) {
  Serve(429, "slow down");
  const auto before = sdk::ConfigInfo::Clock::now();
  FetchAndWait();
  const sdk::ConfigInfo info = config().Info();
  EXPECT_EQ(info.LastFetchFailureReason, sdk::FetchFailureReason::Throttled);
  // Without the header the pause is 60 seconds, give or take the second of slack.
  EXPECT_GE(info.ThrottledEndTime, before + 59s);
  EXPECT_LE(info.ThrottledEndTime, sdk::ConfigInfo::Clock::now() + 61s);
  FetchAndWait();
  EXPECT_EQ(requests_, 1) << "no request before the throttle ends";
}

TEST_F(RemoteConfigTest, TheThrottleOutlivesTheRunAndAHugePauseIsCutToADay) {
  Serve(429, "slow down", "Retry-After", "99999999999999999");
  const auto before = sdk::ConfigInfo::Clock::now();
  FetchAndWait();
  const auto end = config().Info().ThrottledEndTime;
  EXPECT_GE(end, before + 24h - 1s);
  EXPECT_LE(end, sdk::ConfigInfo::Clock::now() + 24h);

  // The next launch asks nothing before the pause ends.
  Restart();
  EXPECT_TRUE(FetchAndWait().IsCompletedSuccessfully());
  EXPECT_EQ(requests_, 1);
  EXPECT_EQ(config().Info().LastFetchFailureReason, sdk::FetchFailureReason::Throttled);
  // The stored end has whole seconds, so it may differ from the first by a fraction, which the
  // cast cuts to 0.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(config().Info().ThrottledEndTime - end).count(), 0);
}

// A clock set back two days must not turn a stored two-hour pause into one
// of more than two days (nor, cut to a day, of 24 hours); and a fetch that
// succeeds ends a stored pause, so a later clock change cannot bring it back.
TEST_F(RemoteConfigTest, AStoredPauseLastsNoLongerThanAskedAndASuccessEndsIt) {
  Serve(200, R"({"a":"1"})");
  const auto now = sdk::ConfigInfo::Clock::now();
  // Written straight to the store before the restart, as the new run reads the pause from there.
  // The end lies 50 hours ahead but the length says 7200 seconds, so the pause must end about 2
  // hours from now.
  store().SetInt(sdk::RemoteConfig::kThrottledUntilKey,
                 sdk::ConfigInfo::Clock::to_time_t(now + 48h + 2h));
  store().SetInt(sdk::RemoteConfig::kThrottleSecondsKey, 2 * 3600);
  Restart();
  FetchAndWait();
  EXPECT_EQ(requests_, 0);
  const auto end = config().Info().ThrottledEndTime;
  EXPECT_LE(end, sdk::ConfigInfo::Clock::now() + 2h);
  EXPECT_GE(end, now + 2h - 5s);
  // Nor is the far end kept: launch after launch, the clock still set back,
  // would each find a whole pause again.
  Step();
  // The shortened end has replaced the one 50 hours ahead in the store.
  EXPECT_EQ(store().GetInt(sdk::RemoteConfig::kThrottledUntilKey, 0), sdk::ConfigInfo::Clock::to_time_t(end));

  // The pause is over (as if two hours had passed): the next fetch succeeds
  // and the stored pause is gone.
  store().SetInt(sdk::RemoteConfig::kThrottledUntilKey, sdk::ConfigInfo::Clock::to_time_t(now - 1s));
  Restart();
  EXPECT_TRUE(FetchAndWait().IsCompletedSuccessfully());
  EXPECT_EQ(requests_, 1);
  Step();
  EXPECT_FALSE(store().HasKey(sdk::RemoteConfig::kThrottledUntilKey));
  EXPECT_FALSE(store().HasKey(sdk::RemoteConfig::kThrottleSecondsKey));
}

TEST(RetryAfterTest, ReadsSecondsAndHttpDates) {
  auto now = sdk::RetryAfter::Clock::from_time_t(1'700'000'000);
  EXPECT_EQ(sdk::RetryAfter::Parse(" 30 ", now), now + std::chrono::seconds(30));
  // This date lies before now, which is in 2023, and comes back as it is, not moved up to now.
  EXPECT_EQ(sdk::RetryAfter::Parse("Wed, 21 Oct 2015 07:28:00 GMT", now),
            sdk::RetryAfter::Clock::from_time_t(1445412480));
  EXPECT_EQ(sdk::RetryAfter::Parse("soon", now), std::nullopt);
  EXPECT_EQ(sdk::RetryAfter::Parse("-5", now), std::nullopt);
  // The first number fits in 64 bits, the second does not, and the third is a date far ahead; all
  // are cut to the longest pause and not rejected or wrapped round.
  for (const char* huge : {"99999999999999999", "99999999999999999999999", "Fri, 01 Jan 9999 00:00:00 GMT"})
    EXPECT_EQ(sdk::RetryAfter::Parse(huge, now), now + sdk::RetryAfter::kLongest) << huge;
}

TEST_F(RemoteConfigTest, EveryWayOfNotGettingAnObjectFailsWithAnError) {
  struct Case {
    const char* what;
    int status;
    const char* body;
  };
  // The first two have a valid object as their body, so only the status can fail them; the other
  // three have status 200 and fail by their body.
  const Case answers[] = {
      {"server error", 500, "{}"},  {"not found", 404, "{}"},     {"a list", 200, "[1,2]"},
      {"not JSON", 200, "{\"a\":"}, {"a text", 200, "\"hello\""},
  };
  for (const Case& c : answers) {
    LocalHttpServer http;
    http.server().Get("/c", [&](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      res.set_content(c.body, "application/json");
    });
    ASSERT_TRUE(http.Start());
    UseAddress(http.Url("/c"));
    sdk::Task<> task = FetchAndWait();
    EXPECT_TRUE(task.IsFaulted()) << c.what;
    EXPECT_EQ(config().Info().LastFetchStatus, sdk::LastFetchStatus::Failure) << c.what;
    EXPECT_EQ(config().Info().LastFetchFailureReason, sdk::FetchFailureReason::Error) << c.what;
    EXPECT_TRUE(config().Keys().empty()) << c.what;
  }
}

TEST_F(RemoteConfigTest, NoAddressNoNetworkRefusedOrSilentServerFail) {
  UseAddress("");
  EXPECT_TRUE(FetchAndWait().IsFaulted()) << "no address";

  UseAddress("ftp://127.0.0.1/config");
  EXPECT_TRUE(FetchAndWait().IsFaulted()) << "not http";

  // Nothing listens on this port, so the connection itself is refused.
  UseAddress(LocalHttpServer::UrlOf(LocalHttpServer::UnusedPort(), "/config"));
  EXPECT_TRUE(FetchAndWait().IsFaulted()) << "refused";

  Serve(200, "{}");
  engine::Network::SetOverride(engine::NetworkReachability::NotReachable);
  EXPECT_TRUE(FetchAndWait().IsFaulted()) << "network off";
  // The server was up and ready, so a count of 0 shows that the fetch failed before asking it.
  EXPECT_EQ(requests_, 0);
  // The override outlasts the fetch, and left in place it would fail the next one for the wrong
  // reason.
  engine::Network::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);

  // A server that holds its answer until the test is over: only the budget
  // can end the fetch, however slow the machine.
  std::atomic<bool> over{false};
  LocalHttpServer silent;
  silent.server().Get("/slow", [&over](const httplib::Request&, httplib::Response& res) {
    while (!over) std::this_thread::sleep_for(10ms);
    res.set_content("{}", "application/json");
  });
  ASSERT_TRUE(silent.Start());
  UseAddress(silent.Url("/slow"), 300ms);
  EXPECT_TRUE(FetchAndWait().IsFaulted()) << "timed out";
  // Must come before the server goes, as its handler loops until this is set.
  over = true;
}

TEST_F(RemoteConfigTest, HugeAndDeepAnswersAreRefusedWithALogLine) {
  struct Case {
    const char* what;
    std::function<void(httplib::Response&)> answer;
    const char* logged;
  };
  // About 200,000 bytes of well-formed JSON, well under the size limit, so that only the depth can
  // refuse it.
  const std::string deep = "{\"a\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  const Case cases[] = {
      {"nested 100,000 deep", [&](httplib::Response& res) { res.set_content(deep, "application/json"); },
       "nested deeper than 64 levels"},
      {"2 MB with its length",
       [](httplib::Response& res) {
         // 2 << 20 is 2,097,152 bytes, twice the limit, and set_content announces the length up
         // front.
         res.set_content("{\"a\":\"" + std::string(2 << 20, 'x') + "\"}", "application/json");
       },
       "the answer is larger than 1048576 bytes"},
      {"endless without a length",
       [](httplib::Response& res) {
         res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
           // Each chunk is 65,536 bytes, so 16 of them just reach 1,048,576 and the next passes
           // it. With no length announced, the limit has to be kept while reading.
           static const std::string chunk(64 << 10, ' ');
           return sink.is_writable() && sink.write(chunk.data(), chunk.size());
         });
       },
       "the answer is larger than 1048576 bytes"},
  };
  for (const Case& c : cases) {
    LocalHttpServer http;
    http.server().Get("/c", [&](const httplib::Request&, httplib::Response& res) { c.answer(res); });
    ASSERT_TRUE(http.Start());
    UseAddress(http.Url("/c"));
    // Cleared for each case, so that the count below sees only the lines of this fetch.
    logs.Clear();
    EXPECT_TRUE(FetchAndWait().IsFaulted()) << c.what;
    EXPECT_TRUE(config().Keys().empty()) << c.what;
    int refused = 0;
    for (const auto& line : logs.Texts()) {
      // A short line shows that the huge answer itself is not copied into the log.
      EXPECT_LT(line.size(), 500u) << c.what;
      refused += line.rfind("RemoteConfig: refused the answer of ", 0) == 0 && line.find(c.logged) != std::string::npos;
    }
    EXPECT_EQ(refused, 1) << c.what;
  }
}

// A server that answers one byte at a time, for as long as it is let.
void Trickle(httplib::Server& server, std::atomic<bool>& stop) {
  server.Get("/trickle", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [&](size_t, httplib::DataSink& sink) {
      std::this_thread::sleep_for(50ms);
      // The stream is never marked as done, so it ends only when stop is set or the client has
      // gone. The flag is held by reference and must outlive the server.
      return !stop && sink.is_writable() && sink.write(" ", 1);
    });
  });
}

TEST_F(RemoteConfigTest, TheBudgetIsOneDeadlineForTheWholeRequest) {
  std::atomic<bool> stop{false};
  LocalHttpServer http;
  Trickle(http.server(), stop);
  // Past half the budget (where a timeout per socket operation would give
  // up), with most of the budget still to spare on a loaded machine.
  constexpr auto kBudget = 4000ms;
  http.server().Get("/late", [&](const httplib::Request&, httplib::Response& res) {
    // The answer comes after 2100 ms of the 4000, which leaves 1900 ms to spare.
    std::this_thread::sleep_for(kBudget / 2 + 100ms);
    res.set_content(R"({"late":"yes"})", "application/json");
  });
  ASSERT_TRUE(http.Start());

  // The trickle never ends by itself: only the deadline can end this fetch.
  UseAddress(http.Url("/trickle"), 400ms);
  EXPECT_TRUE(FetchAndWait().IsFaulted()) << "a byte now and then is no answer";

  UseAddress(http.Url("/late"), kBudget);
  ASSERT_TRUE(FetchAndWait().IsCompletedSuccessfully()) << "an answer within the budget counts";
  EXPECT_EQ(config().Info().LastFetchStatus, sdk::LastFetchStatus::Success);
  stop = true;
}

TEST_F(RemoteConfigTest, GoingAwayEndsARequestThatWouldNeverEnd) {
  std::atomic<bool> stop{false};
  LocalHttpServer http;
  Trickle(http.server(), stop);
  ASSERT_TRUE(http.Start());
  // With an hour to spend, the deadline cannot be what ends this request.
  UseAddress(http.Url("/trickle"), std::chrono::hours(1));
  config().FetchAsync(0s);
  // Makes sure that the request is under way; had it ended already, the quick exit below would
  // prove nothing.
  EXPECT_FALSE(config().WaitForFetch(200ms)) << "still running";
  auto start = std::chrono::steady_clock::now();
  UseAddress("");  // the services of the run go, as when the game quits
  // At once, against never: the bound leaves room for a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  stop = true;
}

}  // namespace
}  // namespace gapfill::test

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "engine/core/RunState.h"
#include "engine/platform/Network.h"
#include "engine/storage/EventStore.h"
#include "sdk/Analytics.h"
#include "sdk/EventUploader.h"
#include "support/Collector.h"
#include "support/KilledChild.h"
#include "support/LocalHttpServer.h"
#include "support/ServicesFixture.h"
#include "support/TempDir.h"

namespace gapfill::test {
namespace {

using namespace std::chrono_literals;

class UploadTest : public ServicesFixture {
 protected:
  void SetUp() override {
    collector_.Mount(http_.server());
    ASSERT_TRUE(http_.Start());
  }
  sdk::ServicesSettings Settings() { return UploadTo(http_.Url("/batch")); }
  void Record(int n) {
    for (int i = 0; i < n; ++i) sdk::Analytics::LogEvent("e", {{"i", int64_t{i}}});
  }
  bool AllUploaded() { return events().UploadedThrough("analytics") == events().LastSequence(); }

  Collector collector_;
  LocalHttpServer http_;
};

TEST_F(UploadTest, NothingGoesOutWhileTheDeviceHasNoNetwork) {
  engine::Network::SetOverride(engine::NetworkReachability::NotReachable);
  StartServices(Settings());
  Record(5);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(collector_.Count(), 0u);
  engine::Network::SetOverride(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_TRUE(WaitUntil([&] { return collector_.Count() == 5; }));
}

TEST_F(UploadTest, EventsRecordedTogetherGoOutInOnePost) {
  sdk::ServicesSettings s = Settings();
  s.uploadBatchSize = 100;
  s.uploadDelay = 300ms;
  StartServices(s);
  for (int burst = 0; burst < 2; ++burst) {
    Record(40);
    ASSERT_TRUE(WaitUntil([&] { return collector_.Count() == 40u * (burst + 1) && AllUploaded(); }));
  }
  std::lock_guard lock(collector_.mutex);
  EXPECT_EQ(collector_.posts, (std::vector<size_t>{40, 40})) << "a post per burst, not one per event";
}

TEST_F(UploadTest, ASlowCollectorGetsEachEventOnce) {
  collector_.answerAfter = 700ms;  // beyond half the budget, within it
  sdk::ServicesSettings s = Settings();
  s.uploadTimeout = 1500ms;
  StartServices(s);
  Record(15);
  ASSERT_TRUE(WaitUntil([&] { return AllUploaded(); }, 15));
  std::lock_guard lock(collector_.mutex);
  std::vector<uint64_t> sorted = collector_.sequences;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no event twice";
  EXPECT_EQ(sorted.size(), 15u);
}

TEST_F(UploadTest, UploadedEventsArePrunedAndTheOthersKept) {
  sdk::ServicesSettings s = Settings();
  s.uploadPruneAbove = 1;
  StartServices(s);
  for (int round = 0; round < 3; ++round) {
    Record(20);
    events().Record("attribution", "event", "kept");
    Record(20);
    ASSERT_TRUE(WaitUntil([&] { return AllUploaded(); }));
    // The pruning follows the last post.
    ASSERT_TRUE(WaitUntil([&] { return Recorded("analytics").size() <= 1; })) << "round " << round;
  }
  EXPECT_EQ(Names("attribution"), (std::vector<std::string>(3, "kept")));
  Restart();
  Record(1);
  EXPECT_EQ(Recorded("analytics").back().sequence, 124u) << "the sequence goes on after pruning";
  EXPECT_TRUE(WaitUntil([&] { return collector_.Count() == 121; }));
}

// A player saving room deletes both events files and keeps the store (and
// so the installation's id). Numbered from 1 again, the new events would be
// posted under keys the collector holds for other events; numbers posted
// whose acknowledgement never came (a proxy's page answered) count as given
// out too.
TEST_F(UploadTest, WithBothEventsFilesDeletedNoNumberPostedGoesToAnotherEvent) {
  sdk::ServicesSettings s = Settings();
  s.uploadQuitDeadline = 100ms;
  collector_.acknowledge = false;
  StartServices(s);
  Record(5);
  ASSERT_TRUE(WaitUntil([&] { return collector_.Count() >= 5; }));
  EXPECT_EQ(events().UploadedThrough("analytics"), 0u) << "nothing was acknowledged";
  const auto file = events().Path();
  Restart([&] {
    std::filesystem::remove(file);
    std::filesystem::remove(engine::EventStore::CursorFileFor(file));
    std::lock_guard lock(collector_.mutex);
    collector_.acknowledge = true;
  });
  Record(3);
  ASSERT_TRUE(WaitUntil([&] { return AllUploaded(); }));
  std::lock_guard lock(collector_.mutex);
  EXPECT_EQ(collector_.clashes, 0);
  EXPECT_EQ(collector_.byKey.size(), 8u) << "the three new events under keys of their own";
}

// The events of a file and the sequences a collector accepted, after a child
// that recorded and uploaded was killed at a random moment.
TEST(UploadKillTest, AProcessKilledWhileUploadingAndPruningLosesNothing) {
  engine::RunState run;  // the test's: the network switch ends with it
  engine::Network::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  int pruned = 0;  // trials whose child had pruned its file before it died
  for (unsigned trial = 1; trial <= 6; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    TempDir dir;
    const auto file = engine::EventStore::FileIn(dir.path());
    const int port = LocalHttpServer::UnusedPort();
    std::mt19937 random(trial);
    const auto killAt = std::chrono::milliseconds(std::uniform_int_distribution<int>(30, 400)(random));
    sdk::ServicesSettings settings = UploadTo(LocalHttpServer::UrlOf(port, "/batch"));
    settings.uploadDelay = 1ms;
    settings.uploadBatchSize = 50;
    settings.uploadPruneAbove = 1;
    // The collector comes up in the parent once the child runs: the child's
    // first posts may be refused, and a second's back-off would eat the trial.
    settings.uploadRetryMin = 5ms;
    settings.uploadRetryMax = 20ms;
    Collector collector;
    LocalHttpServer http(port);
    collector.Mount(http.server());
    ASSERT_TRUE(RunInKilledChild([&] {
      // Nothing here is destroyed or flushed: the child dies inside the loop.
      auto* store = new engine::EventStore(file);
      engine::EventStore::SetCurrent(store);
      store->SetRetention({{"analytics"}, SIZE_MAX, SIZE_MAX, settings.uploadPruneAbove});
      auto* uploader = new sdk::EventUploader(*store, "analytics", "install", settings);
      // The clock starts at the first accepted batch, so a slow build (the
      // sanitizers, a loaded machine) still dies among uploads and prunings.
      std::thread([killAt, store] {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (store->UploadedThrough("analytics") == 0 && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(killAt);
        raise(SIGKILL);
      }).detach();
      for (int64_t i = 0;; ++i) {
        store->Record("analytics", "event", "e", {{"i", i}});
        uploader->Notify();  // as the game's analytics do after each event
        if (i % 10 == 9) std::this_thread::sleep_for(2ms);
        // Now and then the uploader catches up, and only then does it prune:
        // however slow its posts, some kills fall after a pruning.
        if (i % 200 == 199) {
          const auto until = std::chrono::steady_clock::now() + 200ms;
          while (store->UploadedThrough("analytics") < store->LastSequence() &&
                 std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        }
      }
    }, [&] { ASSERT_TRUE(http.Start()); }));

    engine::EventStore reopened(file);
    const uint64_t marked = reopened.UploadedThrough("analytics");
    std::map<uint64_t, int> seen;
    {
      std::lock_guard lock(collector.mutex);
      for (uint64_t seq : collector.sequences) ++seen[seq];
    }
    const auto left = reopened.ReadAll("analytics");
    for (const auto& r : left) seen[r.sequence] += 0;
    pruned += !left.empty() && left.front().sequence > 1;
    ASSERT_FALSE(seen.empty());
    for (uint64_t seq = 1; seq <= seen.rbegin()->first; ++seq)
      ASSERT_TRUE(seen.count(seq)) << "event " << seq << " is neither in the file nor uploaded";

    // The next run sends what was not marked, and nothing marked again.
    {
      sdk::EventUploader uploader(reopened, "analytics", "install", settings);
      const auto until = std::chrono::steady_clock::now() + 60s;
      while (reopened.UploadedThrough("analytics") < reopened.LastSequence() &&
             std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(reopened.UploadedThrough("analytics"), reopened.LastSequence());
    std::lock_guard lock(collector.mutex);
    std::map<uint64_t, int> sent;
    for (uint64_t seq : collector.sequences) ++sent[seq];
    for (uint64_t seq = 1; seq <= reopened.LastSequence(); ++seq) {
      ASSERT_GE(sent[seq], 1) << "event " << seq << " never reached the collector";
      if (seq <= marked) {
        ASSERT_EQ(sent[seq], 1) << "event " << seq << " was marked and still sent again";
      }
    }
  }
  EXPECT_GT(pruned, 0) << "the kills should fall among prunings";
}

}  // namespace
}  // namespace gapfill::test

/*
 * Exercises a queue of closures that other threads fill through Post and one thread empties
 * through Drain, which runs them and returns how many it ran. The tests pin down posting order,
 * what happens to work posted during a drain, and how a throwing action is handled. The last two
 * go through Current, the global way to a dispatcher, and end with an engine frame doing the
 * draining.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/runtime/Engine.h"
#include "engine/core/LogCapture.h"
#include "engine/sched/MainThreadDispatcher.h"

using engine::MainThreadDispatcher;

TEST(MainThreadDispatcher, RunsActionsInPostingOrderAndPostsMadeWhileDrainingNextTime) {
  MainThreadDispatcher d;
  std::vector<std::string> ran;
  d.Post([&] { ran.push_back("a"); });
  d.Post([&] {
    ran.push_back("b");
    // This post lands while Drain is running, so it waits for the next call. An action that posts
    // itself again therefore cannot keep a single Drain going forever.
    d.Post([&] { ran.push_back("posted by b"); });
  });
  d.Post([&] { ran.push_back("c"); });
  EXPECT_EQ(d.Drain(), 3u);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(d.Pending(), 1u);
  EXPECT_EQ(d.Drain(), 1u);
  EXPECT_EQ(ran.back(), "posted by b");
  EXPECT_EQ(d.Drain(), 0u);
}

TEST(MainThreadDispatcher, ActionsFromManyThreadsAllRunOnTheDrainingThreadInEachThreadsOrder) {
  MainThreadDispatcher d;
  constexpr int kThreads = 6, kEach = 2000;
  std::vector<std::vector<int>> seen(kThreads);
  std::thread::id mainId = std::this_thread::get_id();
  // A plain bool and plain vectors are enough here, because the posted actions touch them only
  // while this thread drains.
  bool allOnMain = true;
  std::vector<std::thread> threads;
  std::atomic<bool> done{false};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        d.Post([&, t, i] {
          allOnMain = allOnMain && std::this_thread::get_id() == mainId;
          seen[t].push_back(i);
        });
    });
  // The main thread drains while the posters are still at it, as the frame would.
  std::thread joiner([&] {
    for (auto& th : threads) th.join();
    done = true;
  });
  while (!done) d.Drain();
  joiner.join();
  // Posts may arrive after the loop's last Drain and before done is seen, so one more pass is
  // needed to collect them.
  d.Drain();
  EXPECT_TRUE(allOnMain);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), size_t(kEach));
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i);
  }
}

TEST(MainThreadDispatcher, AFailingActionIsLoggedAndTheRestStillRun) {
  MainThreadDispatcher d;
  engine::LogCapture log;
  int after = 0;
  d.Post([] { throw std::runtime_error("ad callback broke"); });
  d.Post([&] { ++after; });
  // The action that threw still counts as run, hence 2 rather than 1.
  EXPECT_EQ(d.Drain(), 2u);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.Contains("MainThreadDispatcher: an action failed: ad callback broke"));
}

TEST(MainThreadDispatcher, CurrentIsTheHostsDispatcherOrTheProcessOne) {
  MainThreadDispatcher& process = MainThreadDispatcher::Current();
  {
    MainThreadDispatcher mine;
    MainThreadDispatcher::SetCurrent(&mine);
    int n = 0;
    std::thread([&] { MainThreadDispatcher::Current().Post([&] { ++n; }); }).join();
    EXPECT_EQ(mine.Drain(), 1u);
    EXPECT_EQ(n, 1);
  }
  // Nothing here resets the current dispatcher, so this holds only if destroying the registered
  // one restores the process one.
  EXPECT_EQ(&MainThreadDispatcher::Current(), &process);
}

TEST(MainThreadDispatcher, TheEnginesFrameRunsWhatAnSdkThreadPosted) {
  engine::Engine world;
  std::vector<int64_t> ranAtFrame;
  std::thread sdk([&] {
    MainThreadDispatcher::Current().Post([&] { ranAtFrame.push_back(engine::Time::frameCount()); });
  });
  sdk.join();
  EXPECT_TRUE(ranAtFrame.empty());
  world.Frame(1.0f / 60);
  // The action ran inside the first frame, where frameCount is already 1.
  EXPECT_EQ(ranAtFrame, (std::vector<int64_t>{1}));
}

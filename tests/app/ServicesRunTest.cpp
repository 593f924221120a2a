// The built game against its outside services, run as a player or an
// operator runs it: a whole process, with servers on 127.0.0.1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <thread>

#include "engine/storage/EventStore.h"
#include "support/Collector.h"
#include "support/LocalHttpServer.h"
#include "support/Process.h"
#include "support/RawServer.h"
#include "support/TempDir.h"

namespace gapfill::test {
namespace {

// A headless run is over long before the uploader's gathering pause (2 s of
// wall time): what it recorded goes out as it quits.
TEST(ServicesRunTest, AHeadlessRunPostsWhatItRecordedAsItQuits) {
  Collector collector;
  LocalHttpServer http;
  collector.Mount(http.server());
  ASSERT_TRUE(http.Start());
  TempDir dir;
  const ProcessResult run = RunGapfill({"--headless", "--seconds", "30", "--data-dir", dir.path().string(),
                                        "--analytics-url", http.Url("/batch")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  engine::EventStore events(engine::EventStore::FileIn(dir.path()));
  const auto recorded = events.ReadAll("analytics");
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(collector.Count(), recorded.size());
  EXPECT_EQ(events.UploadedThrough("analytics"), recorded.back().sequence);
}

// A player saving room deletes the events files and keeps the store, with
// the installation's id: the next run's events must not come under keys
// (installation, sequence) the collector already holds for others.
TEST(ServicesRunTest, WithTheEventsFilesDeletedTheNextRunSendsEventsUnderNewKeys) {
  Collector collector;
  LocalHttpServer http;
  collector.Mount(http.server());
  ASSERT_TRUE(http.Start());
  TempDir dir;
  const auto file = engine::EventStore::FileIn(dir.path());
  size_t recorded = 0;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    const ProcessResult r = RunGapfill({"--data-dir", dir.path().string(), "--analytics-url",
                                        http.Url("/batch"), "autoplay", "--levels", "1-3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    {
      engine::EventStore events(file);
      recorded += events.ReadAll("analytics").size();
    }
    std::filesystem::remove(file);
    std::filesystem::remove(engine::EventStore::CursorFileFor(file));
  }
  std::lock_guard lock(collector.mutex);
  EXPECT_EQ(collector.clashes, 0);
  EXPECT_EQ(collector.byKey.size(), recorded);
  std::set<std::string> installations;
  for (const auto& [key, event] : collector.byKey) installations.insert(key.first);
  EXPECT_EQ(installations.size(), 1u) << "one player, one installation";
}

// With --network off the device has no network from the first moment of a
// run to its last: the configuration is not fetched and nothing is uploaded,
// not as the run starts its services, nor as it quits or is stopped. The same
// runs with the network on do reach the server.
TEST(ServicesRunTest, WithTheNetworkOffNoRequestLeavesAtAnyPointOfARun) {
  RawServer server([](RawServer::Connection& connection) { connection.ReadRequestHead(); });
  ASSERT_GT(server.port(), 0);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool stopped;    // by a signal, a moment after it started
    int offlineExit;  // the built-in player stops at the popup that asks for the network
  };
  const Case cases[] = {
      {"headless run", {"--headless", "--seconds", "20"}, false, 0},
      {"autoplay", {"autoplay", "--levels", "1-3"}, false, 1},
      {"stopped run", {"--headless", "--seconds", "1000000"}, true, 0},
  };
  for (const bool on : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", network " + (on ? "on" : "off"));
      TempDir dir;
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"--network", on ? "on" : "off", "--data-dir", dir.path().string(), "--config-url",
                               server.Url("/config"), "--analytics-url", server.Url("/batch")});
      const int before = server.Connections();
      if (c.stopped) {
        RunningGapfill run(args);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        run.Signal(SIGTERM);
        EXPECT_EQ(run.WaitFor(20), 128 + SIGTERM) << run.Err();
      } else {
        const ProcessResult run = RunGapfill(args);
        EXPECT_EQ(run.exitCode, on ? 0 : c.offlineExit) << run.err;
      }
      if (on)
        EXPECT_GT(server.Connections(), before) << "the game never asked the server: the test shows nothing";
      else
        EXPECT_EQ(server.Connections(), before);
    }
  }
}

// The game run with at most `bytes` of address space (as `ulimit -v` does):
// its exit code, or 128 + the signal that ended it, and what it printed.
ProcessResult RunWithMemory(const std::vector<std::string>& args, rlim_t bytes, const TempDir& dir) {
  std::vector<std::string> all{GAPFILL_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string errPath = (dir / "stderr").string();
  const pid_t child = fork();
  if (child == 0) {
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(err, 2);
    dup2(null, 1);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ProcessResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.err = TempDir::Read(errPath);
  return r;
}

// Short of memory or of threads, the game does not abort: it says why and
// ends as a failed run, and what it stored still opens.
TEST(ServicesRunTest, OutOfMemoryOrThreadsTheGameSaysWhyAndEndsCleanly) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's runtime needs more address space than the limits tried";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  GTEST_SKIP() << "a sanitizer's runtime needs more address space than the limits tried";
#endif
#endif
  Collector collector;
  LocalHttpServer http;
  collector.Mount(http.server());
  ASSERT_TRUE(http.Start());
  int stopped = 0;
  for (rlim_t mb = 36; mb <= 72; mb += 4) {
    SCOPED_TRACE(std::to_string(mb) + " MB");
    TempDir dir;
    const ProcessResult run = RunWithMemory({"autoplay", "--levels", "1-3", "--data-dir", dir.path().string(),
                                             "--analytics-url", http.Url("/batch")},
                                            mb << 20, dir);
    if (run.exitCode == 127) continue;  // the loader itself could not map the libraries
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << "exit " << run.exitCode << "\n" << run.err;
    if (run.exitCode == 1 && run.err.find("gapfill: the game stops: ") != std::string::npos) ++stopped;
    EXPECT_EQ(RunGapfill({"prefs", "--data-dir", dir.path().string(), "list"}).exitCode, 0);
  }
  EXPECT_GT(stopped, 0) << "some limit should be too small for the game";
}

}  // namespace
}  // namespace gapfill::test

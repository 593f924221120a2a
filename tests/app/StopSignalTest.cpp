// SIGINT, SIGTERM and SIGHUP (the terminal closed) end a run promptly, through the normal end: the store is
// flushed (an entry the game writes without flushing it at once is in the
// file afterwards) and the exit code tells the signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/Process.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

namespace {

using gapfill::test::RunGapfill;
using gapfill::test::RunningGapfill;
using gapfill::test::TempDir;
using gapfill::test::VirtualDisplay;

// Events are written as they are recorded; the store only on a flush.
bool WaitForEvent(const TempDir& dir, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (RunGapfill({"events", "--data-dir", dir.path().string()}).out.find(text) != std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(StopSignal, EndsEveryLongRunPromptlyWithTheStoreFlushed) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int signal;
  };
  const Case cases[] = {
      {"headless run", {"--headless", "--seconds", "1000000"}, SIGTERM},
      {"headless run", {"--headless", "--seconds", "1000000"}, SIGINT},
      {"headless run", {"--headless", "--seconds", "1000000"}, SIGHUP},
      // Random play of every level takes seconds.
      {"autoplay", {"autoplay", "--policy", "random", "--levels", "1-50"}, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(c.signal));
    TempDir dir;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data-dir", dir.path().string()});
    RunningGapfill run(args);
    // The level's screen view is recorded, and its screen name stored unflushed.
    ASSERT_TRUE(WaitForEvent(dir, "GamePlay")) << run.Out() << run.Err();
    run.Signal(c.signal);
    // Well within a second; ten leave room for a loaded machine.
    EXPECT_EQ(run.WaitFor(10), 128 + c.signal) << run.Err();
    // In the run's whole log (the terminal shows warnings and errors only).
    EXPECT_NE(TempDir::Read(dir / "gapfill.log").find("Stopped by signal " + std::to_string(c.signal)),
              std::string::npos);
    const auto screen = RunGapfill({"prefs", "--data-dir", dir.path().string(), "get", "last_screen"});
    EXPECT_EQ(screen.exitCode, 0) << "written by the game without a flush of its own: " << screen.err;
  }
}

// A window destroyed by something outside the game (xdotool windowclose, on
// a bare display and under a window manager) once ended it with an X error
// and nothing saved: it now ends as a closed window does, exit code 0, the
// store flushed and the window's place kept.
TEST(StopSignal, AWindowDestroyedFromOutsideEndsTheGameAsIfClosed) {
  for (const bool windowManager : {false, true}) {
    SCOPED_TRACE(windowManager ? "under a window manager" : "on a bare display");
    VirtualDisplay display("1280x1024x24", windowManager);
    GAPFILL_REQUIRE_DISPLAY(display);
    TempDir dir;
    RunningGapfill run({"--window", "540x960", "--data-dir", dir.path().string()});
    ASSERT_TRUE(WaitForEvent(dir, "GamePlay")) << run.Err();
    if (!display.DestroyWindow("gapfill", 10)) GTEST_SKIP() << "no window to destroy (built without Xlib?)";
    EXPECT_EQ(run.WaitFor(10), 0) << run.Err();
    EXPECT_EQ(run.Err().find("X Error"), std::string::npos) << run.Err();
    EXPECT_NE(TempDir::Read(dir / "gapfill.log").find("Window: destroyed from outside"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "window.json"));
    const auto screen = RunGapfill({"prefs", "--data-dir", dir.path().string(), "get", "last_screen"});
    EXPECT_EQ(screen.exitCode, 0) << "written by the game without a flush of its own: " << screen.err;
  }
}

}  // namespace

namespace {

// A second game on a data folder in use refuses to start, saying why, and
// leaves the first one's store and events alone.
TEST(DataFolder, ASecondGameOnAFolderInUseRefusesToStart) {
  TempDir dir;
  RunningGapfill first({"--headless", "--seconds", "1000000", "--data-dir", dir.path().string()});
  ASSERT_TRUE(WaitForEvent(dir, "GamePlay")) << first.Err();
  const auto second = RunGapfill({"--headless", "--seconds", "1", "--data-dir", dir.path().string()});
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_NE(second.err.find("Another gapfill is running on the data folder"), std::string::npos)
      << second.err;
  EXPECT_EQ(second.err.find("kept in memory only for this run"), std::string::npos)
      << "not for a run that does not start: " << second.err;
  first.Signal(SIGTERM);
  EXPECT_EQ(first.WaitFor(10), 128 + SIGTERM);
}

}  // namespace

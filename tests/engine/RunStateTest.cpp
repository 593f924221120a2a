// The values of a run belong to the run: a new engine starts every one from
// its start value, and the run before has its own back once a nested one ends.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/runtime/Engine.h"
#include "support/TempDir.h"

namespace {

using engine::RunState;
using engine::RunValue;

const RunValue<int> level{1};
const RunValue<std::string> screen;

TEST(RunState, EachRunStartsFromTheStartValuesAndTheOneBeforeKeepsItsOwn) {
  RunState outer;
  level = 7;
  screen = "WinPopup";
  {
    RunState inner;
    EXPECT_EQ(level, 1);
    EXPECT_EQ(screen, "");
    level = 3;
  }
  EXPECT_EQ(level, 7);
  EXPECT_EQ(screen, "WinPopup");
  // Another thread (a service's) reads and writes the same run's value.
  std::thread([] { level = level + 1; }).join();
  EXPECT_EQ(level, 8);
}

TEST(RunState, AnEngineIsARunAndItsValuesGoWithIt) {
  {
    engine::Engine first;
    level = 9;
    screen->append("GamePlay");
    EXPECT_EQ(screen, "GamePlay");
  }
  engine::Engine second;
  EXPECT_EQ(level, 1);
  EXPECT_EQ(screen, "");
}

// What the terminal shows is the command line's for the whole process: a run
// made inside another starts from its settings, and what it changes (its log
// file too) ends with it.
TEST(RunState, TheLogStartsFromTheOuterRunsSettingsAndItsFileEndsWithIt) {
  RunState outer;
  engine::Log::SetConsole(false);  // as a command that keeps the terminal for its report
  gapfill::test::TempDir dir;
  testing::internal::CaptureStderr();
  {
    RunState run;
    engine::Log::Info("first line of the run");
    ASSERT_TRUE(engine::Log::SetFile(dir / "run.log"));
    engine::Log::SetConsole(true);
    engine::Log::Info("second line of the run");
  }
  engine::Log::Info("line after the run");
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown.find("first line"), std::string::npos);
  EXPECT_NE(shown.find("second line"), std::string::npos);
  EXPECT_EQ(shown.find("after the run"), std::string::npos);
  EXPECT_EQ(gapfill::test::TempDir::Read(dir / "run.log"), "[info] second line of the run\n");
}

}  // namespace

// The values of a run belong to the run: a new engine starts every one from
// its start value, and the run before has its own back once a nested one ends.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/core/RunState.h"
#include "engine/runtime/Engine.h"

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

}  // namespace

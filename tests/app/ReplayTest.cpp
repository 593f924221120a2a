#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/Process.h"
#include "support/TempDir.h"

namespace {

// Two runs with the same seed and flags, each from a fresh data folder, log the
// same lines and record the same events; only wall-clock times may differ.
TEST(ReplayTest, SameSeedSameLogsAndEvents) {
  auto base = std::filesystem::temp_directory_path() / ("gapfill-replay-" + std::to_string(::getpid()));
  std::string runs[2][2];
  for (int i = 0; i < 2; ++i) {
    auto dir = base / std::to_string(i);
    std::filesystem::create_directories(dir);
    auto run = gapfill::test::RunGapfill(
        {"--headless", "--seconds", "8", "--seed", "42", "--data-dir", dir.string(), "--network", "off"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto events = gapfill::test::RunGapfill({"events", "--data-dir", dir.string()});
    ASSERT_EQ(events.exitCode, 0) << events.err;
    // The customer user id starts with the install's time in milliseconds.
    const std::regex millis("[0-9]{13}-");
    runs[i][0] = std::regex_replace(gapfill::test::TempDir::Read(dir / "gapfill.log"), millis, "T-");
    runs[i][1] = std::regex_replace(events.out, millis, "T-");
  }
  std::filesystem::remove_all(base);
  EXPECT_FALSE(runs[0][1].empty());
  EXPECT_EQ(runs[0][0], runs[1][0]);
  EXPECT_EQ(runs[0][1], runs[1][1]);
}

}  // namespace

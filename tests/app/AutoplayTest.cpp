// The built-in player through the whole process: the solver's drops win every
// level through the real input path, random play never hangs, bad ranges are
// refused.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using gapfill::test::RunGapfill;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Autoplay, TheSolversDropsWinEveryLevelAndTheRecordMovesPastTheRange) {
  gapfill::test::TempDir dir;
  const auto run = RunGapfill({"autoplay", "--levels", "1-50", "--data-dir", dir.path().string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Count(run.out, ": won ("), 50) << run.out;
  EXPECT_EQ(Count(run.out, ": lost ("), 0) << run.out;
  EXPECT_NE(run.out.find("level 50: won"), std::string::npos);
  EXPECT_NE(run.out.find("50 attempts, 50 won, 0 lost, 0 skipped"), std::string::npos) << run.out;
  const auto record = RunGapfill({"prefs", "--data-dir", dir.path().string(), "get", "P_PLAYER_DATA"});
  EXPECT_NE(record.out.find("\"currentLevel\":51"), std::string::npos) << record.out;
}

// Every block let go the frame after it reaches its place, while it still
// grows: the game judges the drop at full size, so the solver's drops still
// win every level.
TEST(Autoplay, QuickDropsWinEveryLevelToo) {
  const auto run = RunGapfill({"autoplay", "--levels", "1-50", "--drop", "quick"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("50 attempts, 50 won, 0 lost, 0 skipped"), std::string::npos) << run.out;
  EXPECT_EQ(run.err.find("was refused"), std::string::npos) << run.err;
}

// Past level 50 each level plays a scene drawn from 30 to 49, most of which
// set no time of their own: every tenth level must still get a clock it can
// be won against. The seeds draw other scenes for the same levels.
TEST(Autoplay, TheSolversDropsWinEveryLevelPastFiftyWhateverSceneIsDrawn) {
  for (const char* seed : {"1", "2", "3", "7"}) {
    const auto run = RunGapfill({"autoplay", "--levels", "51-150", "--seed", seed});
    EXPECT_EQ(run.exitCode, 0) << "seed " << seed << ": " << run.err;
    EXPECT_NE(run.out.find("100 attempts, 100 won, 0 lost, 0 skipped"), std::string::npos)
        << "seed " << seed << ": " << run.out;
  }
}

TEST(Autoplay, StartsAtTheFirstLevelOfTheRange) {
  gapfill::test::TempDir dir;
  const auto run = RunGapfill({"autoplay", "--levels", "29-31", "--data-dir", dir.path().string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("level 28"), std::string::npos);
  EXPECT_NE(run.out.find("level 29: won"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("level 31: won"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("level 32"), std::string::npos) << run.out;
}

// Random drops, undos, lost attempts, retries and skips: a few hundred
// attempts over three seeds, each run to its end. Seed 53 gives an attempt up
// just as its level is lost: the HUD's Restart then lies under the fail
// popup, and tapping it again and again is no progress.
TEST(Autoplay, RandomPlayRunsToTheEndWithoutGettingStuck) {
  int attempts = 0;
  for (const char* seed : {"3", "4", "53"}) {
    const auto run = RunGapfill({"autoplay", "--policy", "random", "--levels", "1-50", "--seed", seed});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("stuck"), std::string::npos) << run.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.out, m, std::regex(R"(levels 1-50, (\d+) attempts)"))) << run.out;
    attempts += std::stoi(m[1]);
    EXPECT_EQ(Count(run.out, "level "), std::stoi(m[1])) << "one line an attempt";
  }
  EXPECT_GE(attempts, 300);
}

// A player who gives up quits at the N-th attempt lost in a row, wherever
// that falls: the run ends there, played as far as it went.
TEST(Autoplay, APlayerWhoGivesUpQuitsAfterThatManyLossesInARow) {
  const auto run = RunGapfill({"autoplay", "--policy", "random", "--give-up", "4", "--seed", "5"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(run.out, m, std::regex(R"(gave up at level (\d+) after 4 attempts lost in a row)")))
      << run.out;
  const std::string last = "level " + m[1].str() + ": lost";
  std::vector<std::string> attempts;  // one line an attempt, before the summary
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("level ", 0) == 0) attempts.push_back(line);
  ASSERT_GE(attempts.size(), 4u);
  for (size_t i = attempts.size() - 4; i < attempts.size(); ++i)
    EXPECT_NE(attempts[i].find(": lost"), std::string::npos) << attempts[i];
  EXPECT_EQ(attempts.back().rfind(last, 0), 0u) << attempts.back();
  if (attempts.size() > 4) {
    EXPECT_NE(attempts[attempts.size() - 5].find(": won"), std::string::npos) << "the losses were in a row";
  }
}

// The services' options hold here as for every run of the game.
TEST(Autoplay, TakesTheServicesOptionsAndRefusesABadFile) {
  gapfill::test::TempDir dir;
  gapfill::test::TempDir::Write(dir / "nofill.json",
                                R"({"formats":{"banner":{"fillRate":0},"interstitial":{"fillRate":0},)"
                                R"("rewarded":{"fillRate":0},"native":{"fillRate":0},"app_open":{"fillRate":0}}})");
  gapfill::test::TempDir::Write(dir / "bad.json", "{\"formats\":");
  auto paid = [&](const std::vector<std::string>& options) {
    gapfill::test::TempDir data;
    std::vector<std::string> args = options;
    for (const char* a : {"autoplay", "--levels", "1-3", "--data-dir"}) args.push_back(a);
    args.push_back(data.path().string());
    EXPECT_EQ(RunGapfill(args).exitCode, 0);
    return Count(RunGapfill({"events", "--data-dir", data.path().string()}).out, "paid_ad_impression");
  };
  EXPECT_GT(paid({}), 0);
  EXPECT_EQ(paid({"--ad-network", (dir / "nofill.json").string()}), 0) << "no ad fills, none is paid";

  const auto bad = RunGapfill({"--ad-network", (dir / "bad.json").string(), "autoplay", "--levels", "1-2"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("bad.json: malformed JSON"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.out.find("level 1"), std::string::npos) << "nothing is played";
}

TEST(Autoplay, RefusesARangeItCannotPlay) {
  for (const char* levels : {"5-2", "0-3", "x"}) {
    const auto run = RunGapfill({"autoplay", "--levels", levels});
    EXPECT_EQ(run.exitCode, 2) << levels;
    EXPECT_NE(run.err.find("--levels"), std::string::npos) << run.err;
  }
  const auto run = RunGapfill({"autoplay", "--drop", "sometimes"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--drop"), std::string::npos) << run.err;
}

// Offline, the remote switch internet_connection (on by default) holds the
// game behind the no-internet popup: the player says so and fails the run.
TEST(Autoplay, OfflineItReportsTheGameHeldByTheNoInternetPopup) {
  const auto run = RunGapfill({"autoplay", "--levels", "1-2", "--network", "off"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("no-internet popup"), std::string::npos) << run.err;
}

// A run given a data folder makes no scratch one: a run killed before its
// end (a test killing it, a phone) left an empty one behind every time.
TEST(Autoplay, AKilledRunGivenADataFolderLeavesNoScratchFolder) {
  gapfill::test::TempDir tmp, data;
  const char* was = std::getenv("TMPDIR");
  const std::string before = was ? was : "";
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  {
    gapfill::test::RunningGapfill run({"autoplay", "--levels", "1-50", "--data-dir", data.path().string()});
    // Killed once it plays: its store is in the data folder.
    for (int i = 0; i < 1200 && std::filesystem::is_empty(data.path()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    run.Signal(SIGKILL);
    EXPECT_TRUE(run.WaitFor(30).has_value());
  }
  was ? ::setenv("TMPDIR", before.c_str(), 1) : ::unsetenv("TMPDIR");
  for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
    EXPECT_EQ(entry.path().filename().string().rfind("gapfill-autoplay-", 0), std::string::npos)
        << entry.path();
}

}  // namespace

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using gapfill::test::RunGapfill;

struct PlayRun {
  int exitCode;
  std::string log;
  std::vector<nlohmann::json> events;
  std::string record;
};

// Plays the real game headless from the start-up scene with a script, the way
// a player's pointer would, and reads back what it logged, recorded and stored.
// With `level`, the player's record starts there.
PlayRun Play(const std::string& script, int level = 0) {
  auto dir =
      std::filesystem::temp_directory_path() / ("gapfill-play-" + std::to_string(::getpid()) + "-" + script);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  if (level > 0)
    RunGapfill({"prefs", "--data-dir", dir.string(), "set", "P_PLAYER_DATA",
                "{\"currentLevel\":" + std::to_string(level) +
                    ",\"enableSound\":true,\"enableVibrate\":true,\"enableInterAds\":true,"
                    "\"enableRewardAds\":true,\"enableHandReview\":true}"});
  PlayRun run;
  auto game =
      RunGapfill({"--headless", "--seconds", "120", "--seed", "5", "--network", "on", "--data-dir",
                  dir.string(), "--script", std::string(GAPFILL_TEST_DIR) + "/app/scripts/" + script});
  run.exitCode = game.exitCode;
  run.log = gapfill::test::TempDir::Read(dir / "gapfill.log");  // the whole log; the terminal has warnings only
  std::istringstream lines(RunGapfill({"events", "--data-dir", dir.string()}).out);
  for (std::string line; std::getline(lines, line);) run.events.push_back(nlohmann::json::parse(line));
  run.record = RunGapfill({"prefs", "--data-dir", dir.string(), "get", "P_PLAYER_DATA"}).out;
  std::filesystem::remove_all(dir);
  return run;
}

// The parameters of each analytics event of that name, in order, as name → value.
std::vector<nlohmann::json> Params(const PlayRun& run, const std::string& name) {
  std::vector<nlohmann::json> out;
  for (auto& e : run.events) {
    if (e["service"] != "analytics" || e["name"] != name) continue;
    nlohmann::json p;
    for (auto& kv : e["params"]) p[kv[0].get<std::string>()] = kv[2];
    out.push_back(p);
  }
  return out;
}

TEST(ScriptedPlayTest, WinsTwoLevelsWithSettingsUndoAndAnInterstitial) {
  PlayRun run = Play("two_levels.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  auto ends = Params(run, "level_end");
  ASSERT_EQ(ends.size(), 2u) << run.log;
  EXPECT_EQ(ends[0]["level"], "1");
  EXPECT_EQ(ends[0]["success"], "true");
  EXPECT_EQ(ends[1]["level"], "2");
  EXPECT_EQ(ends[1]["success"], "true");
  EXPECT_EQ(ends[1]["use_booster_count"], 1) << "the undo counts as a booster";
  bool settings = false;
  for (auto& v : Params(run, "screen_view")) settings |= v["screen_name"] == "SettingPopup";
  EXPECT_TRUE(settings);
  EXPECT_NE(run.log.find("Interstitial Displayed"), std::string::npos);
  EXPECT_NE(run.log.find("Interstitial Closed"), std::string::npos);
  EXPECT_NE(run.record.find("\"currentLevel\":3"), std::string::npos) << run.record;
}

// A phone swipes the game away on the win popup, before NEXT: the level is
// won all the same, and the next start enters the level after it. NEXT after
// a win raises the level once (the two-level run above ends on level 3).
TEST(ScriptedPlayTest, AWinIsKeptWhenTheGameIsKilledOnItsPopup) {
  gapfill::test::TempDir dir;
  const std::string data = dir.path().string();
  {
    gapfill::test::RunningGapfill game({"--headless", "--seconds", "1000000", "--seed", "5", "--data-dir", data,
                                        "--script",
                                        std::string(GAPFILL_TEST_DIR) + "/app/scripts/win_level1_and_stay.script"});
    bool popup = false;
    for (int i = 0; i < 600 && !popup; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      popup = gapfill::test::TempDir::Read(dir / "events.jsonl").find("\"WinPopup\"") != std::string::npos;
    }
    ASSERT_TRUE(popup) << "the win popup never showed";
    game.Signal(SIGKILL);
    ASSERT_TRUE(game.WaitFor(30).has_value());
  }
  const auto record = RunGapfill({"prefs", "--data-dir", data, "get", "P_PLAYER_DATA"});
  EXPECT_NE(record.out.find("\"currentLevel\":2,"), std::string::npos) << record.out << record.err;
  const auto next = RunGapfill({"--headless", "--seconds", "12", "--data-dir", data});
  std::istringstream lines(RunGapfill({"events", "--data-dir", data}).out);
  std::string lastStart;
  for (std::string line; std::getline(lines, line);)
    if (line.find("\"level_start\"") != std::string::npos) lastStart = line;
  EXPECT_NE(lastStart.find("[\"level\",\"text\",\"2\"]"), std::string::npos) << lastStart;
}

TEST(ScriptedPlayTest, LosesLevelOneWhenAHoldCellStaysEmpty) {
  PlayRun run = Play("lose_level1.script");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  auto ends = Params(run, "level_end");
  ASSERT_EQ(ends.size(), 1u) << run.log;
  EXPECT_EQ(ends[0]["success"], "false");
  EXPECT_EQ(Params(run, "level_start").size(), 1u) << "no next level";
}

// A full-screen ad takes the pointer: a tap on the settings button beneath it
// opens nothing, the ad closes its own way (its time runs out, or the script's
// "ad close"), and the same tap afterwards opens the settings.
TEST(ScriptedPlayTest, TapsOnAFullScreenAdNeverReachTheHudBeneath) {
  struct Case {
    const char* script;
    int level;
    const char* shown;
    const char* closed;
    const char* levelAfter;  // the rewarded skip moves on; a restart plays the level again
  };
  const Case cases[] = {
      {"tap_through_rewarded.script", 1, "Rewarded ad displayed", "Rewarded ad received reward", "2"},
      {"tap_through_interstitial.script", 3, "Interstitial Displayed", "Interstitial Closed", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    PlayRun run = Play(c.script, c.level);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find(c.shown), std::string::npos) << run.log;
    EXPECT_NE(run.log.find(c.closed), std::string::npos) << run.log;
    // The events in order: the level, the one after the ad, then the settings.
    std::vector<std::string> order;
    for (auto& e : run.events) {
      if (e["service"] != "analytics") continue;
      if (e["name"] == "level_start") order.push_back("level " + e["params"][0][2].get<std::string>());
      if (e["name"] == "screen_view" && e["params"][0][2] == "SettingPopup") order.push_back("settings");
    }
    const std::vector<std::string> expected = {"level " + std::to_string(c.level),
                                               std::string("level ") + c.levelAfter, "settings"};
    EXPECT_EQ(order, expected) << "the tap under the ad must not open the settings";
  }
}

}  // namespace

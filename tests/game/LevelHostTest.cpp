// A level played inside a shell of the test's own: what the level asks of its
// host and HUD, in order, and a level with no host at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessFixture.h"
#include "support/LevelDriver.h"
#include "game/GameManager.h"
#include "game/LevelHost.h"
#include "game/LevelHud.h"

namespace gapfill::test {
namespace {

class RecordingShell : public LevelHost, public LevelHud {
 public:
  std::vector<std::string> calls;
  int level = 2;
  bool hasHud = true;

  LevelHud* Hud() override { return hasHud ? this : nullptr; }
  int CurrentLevel() override { return level; }
  bool EnableHandReview() override { return false; }
  void PlaySFX(SoundFx s) override { calls.push_back("PlaySFX " + std::to_string(static_cast<int>(s))); }
  void PlayLoop(SoundFx s) override { calls.push_back("PlayLoop " + std::to_string(static_cast<int>(s))); }
  void StopLoop() override { calls.push_back("StopLoop"); }
  void Medium() override { calls.push_back("Medium"); }

  void SetLimit(bool isLimit, float time) override {
    calls.push_back("SetLimit " + std::to_string(isLimit) + " " + std::to_string(static_cast<int>(time)));
  }
  void SetTimeLeft(float) override { ++timeReports; }
  void SetDirectional(bool on) override {
    if (calls.empty() || calls.back() != "SetDirectional " + std::to_string(on))
      calls.push_back("SetDirectional " + std::to_string(on));
  }
  void Win() override { calls.push_back("Win"); }
  void Lose() override { calls.push_back("Lose"); }
  int timeReports = 0;
};

class LevelHostTest : public LevelDriver<HeadlessFixture> {
 protected:
  LevelHostTest() { appHost_ = LevelHost::Install(&shell); }
  ~LevelHostTest() override { LevelHost::Install(appHost_); }
  RecordingShell shell;

 private:
  LevelHost* appHost_ = nullptr;
};

TEST_F(LevelHostTest, WonLevelAsksItsHostInOrder) {
  LoadLevelOnly("PlainGrid");
  WaitForPlay();
  ASSERT_TRUE(shell.OnUndo && shell.CanUndo && shell.OnAddTime) << "boosters registered at the start";
  Drag("V1", 0, Cell(0, 0));
  EXPECT_TRUE(shell.CanUndo());
  Drag("V2", 0, Cell(1, 0));
  Drag("V3", 0, Cell(2, 0));
  ASSERT_TRUE(StepUntil([&] { return !shell.calls.empty() && shell.calls.back() == "Win"; }, 8));
  const std::vector<std::string> expected = {
      "StopLoop",         "SetDirectional 0", "SetLimit 0 -1",                                 // start
      "SetDirectional 0", "PlaySFX 0",        "PlaySFX 1",     "Medium",                       // V1
      "SetDirectional 0", "PlaySFX 0",        "PlaySFX 1",     "Medium",                       // V2
      "SetDirectional 0", "PlaySFX 0",        "PlaySFX 1",     "Medium", "PlaySFX 3", "Win"};  // V3, goal
  EXPECT_EQ(shell.calls, expected);
  EXPECT_EQ(shell.timeReports, 0) << "an untimed level reports no time";
  EXPECT_FALSE(shell.CanUndo());
}

TEST_F(LevelHostTest, PausedHudStopsTheLevel) {
  LoadLevelOnly("PlainGrid");
  WaitForPlay();
  shell.Pause = true;
  const float played = gm().playTime;
  Drag("V1", 0, Cell(0, 0));
  EXPECT_EQ(gm().playTime, played);
  EXPECT_EQ(gm().mappedBlock, 0);
}

TEST_F(LevelHostTest, WithoutAHostTheLevelGoesToTheStartUpSceneSilently) {
  LevelHost::Install(nullptr);
  engine().SetBuildList({"Initial", "PlainGrid"});
  engine().RegisterSceneText("Initial", R"({"objects": [{"name": "StartUp"}]})");
  LoadLevelOnly("PlainGrid");
  Step(2);
  EXPECT_EQ(GameManager::testLevel, 1);
  EXPECT_EQ(engine().activeScene()->name(), "Initial");
  EXPECT_TRUE(shell.calls.empty());
}

}  // namespace
}  // namespace gapfill::test

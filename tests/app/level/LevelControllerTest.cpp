// The level controller's start sequence and frame loop: themes and time limits
// by level, retries, pause, the idle hint, extra time and the walk-in.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "LevelFixture.h"
#include "app/PlayerDataService.h"
#include "app/UIManager.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/BackgroundRandom.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/ThemeManager.h"

namespace gapfill::test {
namespace {

class LevelControllerTest : public LevelFixture {};

TEST_F(LevelControllerTest, ThemeAndTimeLimitFollowTheLevel) {
  struct Case {
    int level;
    Theme theme;
    bool timed;
  } cases[] = {{1, Theme::Dog, false},      {10, Theme::Dog, true},      {15, Theme::Dog, false},
               {16, Theme::Mario, false},   {20, Theme::Mario, true},    {21, Theme::Mario, false},
               {31, Theme::Grandma, false}, {45, Theme::Grandma, false}, {46, Theme::Dog, false},
               {61, Theme::Mario, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Play("PlainGrid", c.level);
    Step();
    EXPECT_EQ(GameManager::theme, c.theme);
    EXPECT_EQ(gm().limitTime, c.timed);
    EXPECT_EQ(Shown("Countdown"), c.timed);
    // The house, the goal building and the character wear the theme.
    const char* look[] = {"Dog", "Grandma", "Mario"};
    EXPECT_TRUE(Shown(std::string("House") + look[static_cast<int>(c.theme)]));
    EXPECT_TRUE(Shown(std::string("Toilet") + look[static_cast<int>(c.theme)]));
  }
}

// A level above 50 plays a scene that may be no tenth level and so set no
// time: its clock would start at nothing and lose the level as its blocks
// appear. It gets the time its blocks need; a scene's own time stands.
TEST_F(LevelControllerTest, ATimedLevelWhoseSceneSetsNoTimeGetsTheTimeItsBlocksNeed) {
  Play("PlainGrid", 60);
  WaitForPlay();
  const float given = GameManager::TimeLimitFor(gm().blocks.size());
  EXPECT_EQ(given, std::ceil(4.5f * gm().blocks.size()));
  EXPECT_NEAR(gm().timeLimit, given, 0.5f) << "the blocks have just appeared";
  StepSeconds(gm().timeLimit - 0.5f);
  EXPECT_FALSE(gm().isEndGame) << "the clock ran out early";
  EXPECT_EQ(Find("TimeLabel")->GetComponent<engine::Text>()->text, "1");
  Play("TimedPair", 70);
  Step();
  EXPECT_EQ(gm().timeLimit, 6) << "the scene's own time";
}

TEST_F(LevelControllerTest, WalkInEndsAtTheBreakPointWithTheCameraFollowing) {
  Play("PlainGrid", 2);
  Step();
  EXPECT_FALSE(Shown("Character"));
  EXPECT_FALSE(Shown("V1"));
  ASSERT_TRUE(StepUntil([&] { return gm().moveCharacter; }, 2));
  EXPECT_EQ(Anim("Dog"), "move");
  WaitForPlay();
  const engine::Vector3 at = Find("Character")->transform()->position();
  EXPECT_NEAR(at.x, -5.1f - 0.3f, 0.1f);  // sensor edge on the marker's edge
  EXPECT_EQ(at, GameManager::lastCharPosition);
  EXPECT_EQ(Find("Main Camera")->transform()->position(), (engine::Vector3{at.x + 4, at.y + 1.5f, -10}));
  EXPECT_FALSE(Shown("BreakPoint"));
  EXPECT_EQ(Anim("Dog"), "idle");
  EXPECT_TRUE(Shown("V1"));
  EXPECT_NEAR(block("V1").transform()->localScale().x, 0.8f, 1e-4);
  EXPECT_GT(gm().playTime, 1.0f) << "play time counts the walk-in";
}

TEST_F(LevelControllerTest, RetryKeepsThemeBackgroundAndPositionWithoutWalkIn) {
  Play("PlainGrid", 17);
  WaitForPlay();
  const engine::Vector3 at = GameManager::lastCharPosition;
  const std::string background = Find("Background")->GetComponent<engine::SpriteRenderer>()->sprite.name;

  GameManager::isReplay = true;
  PlayerDataService::Instance()->currentLevel = 2;  // a retry never re-draws the theme
  LoadLevelOnly("PlainGrid");
  Step();
  EXPECT_TRUE(gm().GameStart());
  EXPECT_FALSE(GameManager::isReplay);
  EXPECT_EQ(GameManager::theme, Theme::Mario);
  EXPECT_EQ(Find("Character")->transform()->position(), at);
  EXPECT_EQ(Find("Background")->GetComponent<engine::SpriteRenderer>()->sprite.name, background);
  EXPECT_TRUE(Shown("BreakPoint"));
}

// A restart before the walk-in has ended (the HUD's restart sets the replay
// flag and loads the level again) starts at this level's own start: the walk-in
// is played again and ends at this level's break point, neither at (0, 0, 0)
// on the first level of a run nor where the previous level's walk ended.
TEST_F(LevelControllerTest, ARestartDuringTheWalkInStartsAtThisLevelsStart) {
  Play("PlainGrid", 2);
  WaitForPlay();
  const engine::Vector3 end = Find("Character")->transform()->position();
  std::ifstream file(FixturePath("PlainGrid"));
  std::string other(std::istreambuf_iterator<char>(file), {});
  const std::string marker = R"("tag": "BreakPoint", "position": [-5, 0.5, 0])";
  other.replace(other.find(marker), marker.size(), R"("tag": "BreakPoint", "position": [-2.5, 0.5, 0])");

  for (bool firstOfRun : {true, false}) {
    SCOPED_TRACE(firstOfRun ? "first walk-in of the run" : "after another level's walk-in");
    GameManager::lastCharPosition = {0, 0, 0};
    GameManager::lastCharScene->clear();
    if (!firstOfRun) {  // the level before stopped its character further right
      LoadSceneText(other, "Other");
      WaitForPlay();
      ASSERT_GT(GameManager::lastCharPosition->x, end.x + 1);
    }
    Play("PlainGrid", 3);
    StepSeconds(1.3f);  // walking
    ASSERT_TRUE(gm().moveCharacter);
    GameManager::isReplay = true;
    LoadLevelOnly("PlainGrid");
    Step();
    EXPECT_FALSE(gm().GameStart()) << "the walk-in plays again";
    WaitForPlay();
    EXPECT_EQ(Find("Character")->transform()->position(), end);
    EXPECT_FALSE(Shown("BreakPoint"));
  }
}

TEST_F(LevelControllerTest, PauseFreezesPlayTimeTimerAndHint) {
  Play("TimedPair", 10);
  WaitForPlay();
  LevelPause::Hold settings = 0;
  hud().Pause.Take(settings, PauseBy::Settings);
  const float played = gm().playTime, left = gm().timeLimit, hint = gm().directional_countdown;
  StepSeconds(8);
  EXPECT_EQ(gm().playTime, played);
  EXPECT_EQ(gm().timeLimit, left);
  EXPECT_EQ(gm().directional_countdown, hint);
  EXPECT_FALSE(gm().isEndGame);
  hud().Pause.Release(settings);
  Step();
  EXPECT_GT(gm().playTime, played);
  EXPECT_LT(gm().timeLimit, left);
}

TEST_F(LevelControllerTest, ExtraTimeShowsOnTheNextFrameAndCountsAsBooster) {
  Play("TimedPair", 20);
  WaitForPlay();
  ASSERT_TRUE(StepUntil([&] { return gm().timeLimit <= 3; }, 5));
  EXPECT_EQ(Find("TimeLabel")->GetComponent<engine::Text>()->text, "3");
  hud().OnAddTime();
  EXPECT_EQ(Find("TimeLabel")->GetComponent<engine::Text>()->text, "3");
  Step();
  EXPECT_EQ(Find("TimeLabel")->GetComponent<engine::Text>()->text, "13");
  EXPECT_EQ(gm().boosterCount, 1);
}

TEST_F(LevelControllerTest, IdleHintShowsAfterFiveIdleSecondsAndHidesOnPickUp) {
  Play("PlainGrid", 1);  // never on the first level
  WaitForPlay();
  StepSeconds(6);
  EXPECT_FALSE(Shown("Hint"));

  Play("PlainGrid", 2);
  WaitForPlay();
  StepSeconds(4.4f);  // 0.4 s passed in WaitForPlay
  EXPECT_FALSE(Shown("Hint"));
  StepSeconds(0.3f);
  EXPECT_TRUE(Shown("Hint"));
  Press(CellPos("V1", 0).xy());
  Step();
  EXPECT_FALSE(Shown("Hint"));
  StepSeconds(6);  // held: the countdown waits for the release
  EXPECT_FALSE(Shown("Hint"));
  Release(CellPos("V1", 0).xy());
  StepSeconds(4.9f);
  EXPECT_FALSE(Shown("Hint"));
  StepSeconds(0.2f);
  EXPECT_TRUE(Shown("Hint"));
}

TEST_F(LevelControllerTest, LevelWithoutHudGoesToTheStartUpScene) {
  engine().SetBuildList({"Initial", "PlainGrid"});
  engine().RegisterSceneText("Initial", R"({"objects": [{"name": "StartUp"}]})");
  LoadLevelOnly("PlainGrid");
  Step(2);
  EXPECT_EQ(GameManager::testLevel, 1);
  EXPECT_EQ(engine().activeScene()->name(), "Initial");
}

TEST_F(LevelControllerTest, UnlistedBlockIsReportedAndPlayGoesOn) {
  Play("PlainGrid", 2);
  gm().blocks.pop_back();  // V3 is left out of the list
  WaitForPlay();
  EXPECT_EQ(logs.Count("Error"), 1);
  Drag("V1", 0, Cell(0, 0));
  Drag("V2", 0, Cell(1, 0));
  EXPECT_TRUE(gm().completeState) << "placing the listed blocks ends the level";
}

}  // namespace
}  // namespace gapfill::test

// Each fixture level played from the start to a win and to a fail with the
// pointer, through the frame loop.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "app/UIManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Text.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/HoldTile.h"
#include "sdk/Haptics.h"

namespace gapfill::test {
namespace {

class FixtureLevelsTest : public LevelFixture {
 protected:
  bool Won() {
    return StepUntil([&] { return Shown("WinPopup"); }, 12);
  }
  bool Lost() {
    return StepUntil([&] { return Shown("FailPopup"); }, 12);
  }
};

TEST_F(FixtureLevelsTest, PlainGridWinsWhenEveryColumnIsFilled) {
  Play("PlainGrid", 2);
  WaitForPlay();
  Drag("V1", 0, Cell(0, 0));
  Drag("V2", 0, Cell(1, 0));
  EXPECT_FALSE(gm().completeState);
  Drag("V3", 1, Cell(2, 1));
  EXPECT_TRUE(gm().completeState);
  EXPECT_EQ(gm().mappedBlock, 3);
  ASSERT_TRUE(Won());
  EXPECT_TRUE(gm().triggerGoal);
  EXPECT_FALSE(Shown("FailPopup"));
  EXPECT_FALSE(logs.Contains("Not hold, revert"));
}

TEST_F(FixtureLevelsTest, PlainGridWithAHoleFailsOnTheBlockInTheWay) {
  Play("PlainGrid", 2);
  WaitForPlay();
  // V1's lower cell fills the top of column 0; its upper cell hangs in the sky.
  Drag("V1", 1, Cell(0, 0));
  Drag("V2", 0, Cell(1, 0));
  Drag("V3", 0, Cell(2, 0));
  EXPECT_FALSE(tile(1).ConntectedBlock);  // column 0, row 1 stays empty
  const float startX = Find("Character")->transform()->position().x;
  ASSERT_TRUE(Lost());
  EXPECT_TRUE(gm().triggerFail);
  EXPECT_TRUE(logs.Contains("condition 1"));
  EXPECT_TRUE(logs.Contains("Fail anim"));
  EXPECT_FALSE(logs.Contains("condition 2"));
  // It walked up to the block in column 0 and stopped there.
  const float x = Find("Character")->transform()->position().x;
  EXPECT_GT(x, startX + 2);
  EXPECT_LT(x, -1.5f);
  EXPECT_FALSE(Haptics::Played().empty());
}

TEST_F(FixtureLevelsTest, BombPatternWinsOnceTheBombCellIsFilledAgain) {
  Play("BombPattern", 3);
  WaitForPlay();
  Drag("S1", 0, Cell(0, 0));  // the bomb takes this cell
  EXPECT_FALSE(Find("S1")->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(tile(0).ConntectedBlock);
  EXPECT_FALSE(tile(0).haveBoom);
  Drag("Tall", 0, Cell(0, 0));
  Drag("S2", 0, Cell(1, 0));
  Drag("S3", 0, Cell(1, 1));
  Drag("S4", 0, Cell(2, 1));
  ASSERT_TRUE(Won());
}

TEST_F(FixtureLevelsTest, BombPatternFallsWhenTheBombCellStaysEmpty) {
  Play("BombPattern", 3);
  WaitForPlay();
  Drag("S1", 0, Cell(0, 0));
  Drag("Tall", 1, Cell(1, 0));  // its upper cell hangs above the grid
  Drag("S2", 0, Cell(0, 1));
  Drag("S3", 0, Cell(1, 1));
  Drag("S4", 0, Cell(2, 1));
  ASSERT_TRUE(StepUntil([&] { return logs.Contains("condition 2"); }, 8));
  const float y0 = Find("Character")->transform()->position().y;
  EXPECT_GE(Find("Character")->transform()->position().x, -1.5f);
  ASSERT_TRUE(Lost());
  EXPECT_FALSE(logs.Contains("condition 1"));
  EXPECT_TRUE(Haptics::Played().size() == 5u) << "only the five placements vibrate";
  // Real physics: the character and the loose cells fall.
  EXPECT_LT(Find("Character")->transform()->position().y, y0 - 1);
  EXPECT_NE(Find("S2")->transform()->GetChild(0)->gameObject()->GetComponent<engine::Rigidbody2D>(), nullptr);
}

TEST_F(FixtureLevelsTest, TimedLevelWinsInTimeAndFailsWhenTheTimeRunsOut) {
  Play("TimedPair", 10);
  WaitForPlay();
  EXPECT_TRUE(Shown("Countdown"));
  Drag("L", 0, Cell(0, 0));
  Drag("R", 0, Cell(1, 0));
  ASSERT_TRUE(Won());

  Haptics::ClearRecord();
  Play("TimedPair", 10);
  WaitForPlay();
  ASSERT_TRUE(StepUntil([&] { return gm().isEndGame; }, 7));
  EXPECT_EQ(gm().timeLimit, 0);
  EXPECT_EQ(Find("TimeLabel")->GetComponent<engine::Text>()->text, "0");
  EXPECT_TRUE(gm().triggerFail);
  ASSERT_TRUE(Lost());
  EXPECT_TRUE(logs.Contains("condition 1"));
  EXPECT_EQ(Haptics::Played().size(), 1u);
}

}  // namespace
}  // namespace gapfill::test

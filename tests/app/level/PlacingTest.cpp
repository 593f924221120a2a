// Picking up and dropping blocks by pointer: the drop rule, bombs, undo and
// what a press over other things does.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "app/UIManager.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/HoldTile.h"

namespace gapfill::test {
namespace {

class PlacingTest : public LevelFixture {};

struct DropCase {
  const char* what;
  int cell;                // which cell of V1 ("a\na") is put over the target
  engine::Vector2 target;  // where that cell goes
  bool prefill;            // V2 already fills the top of column 0
  bool accepted;
};

TEST_F(PlacingTest, DropRule) {
  const DropCase cases[] = {
      {"one cell over a free cell, the other over sky", 1, Cell(0, 0), false, true},
      {"both over free cells", 0, Cell(1, 0), false, true},
      {"one cell over ground", 1, {-2.5f, -0.5f}, false, false},  // upper cell on the left ground
      {"lower cell over the ground below the grid", 0, Cell(1, 1), false, false},
      {"one over a filled cell, one over a free cell", 0, Cell(0, 0), true, false},
      {"no cell over the grid", 0, {-3.5f, 2.5f}, false, false},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.what);
    Play("PlainGrid", 2);
    WaitForPlay();
    if (c.prefill) Drag("V2", 1, Cell(0, 0));
    logs.Clear();
    const engine::Vector3 rest = block("V1").position();
    Drag("V1", c.cell, c.target);
    EXPECT_EQ(block("V1").Mapped, c.accepted);
    EXPECT_EQ(logs.Contains("Not hold, revert"), !c.accepted);
    if (c.accepted) {
      // Snapped by the anchor cell exactly onto its hold cell.
      const engine::Vector3 at = CellPos("V1", c.cell);
      EXPECT_NEAR(at.x, c.target.x, 1e-4);
      EXPECT_NEAR(at.y, c.target.y, 1e-4);
    } else {
      EXPECT_EQ(block("V1").startPos, rest);
      StepSeconds(0.6f);  // its picture travels back, and shrinks
      EXPECT_EQ(block("V1").position(), rest);
      EXPECT_NEAR(block("V1").transform()->localScale().x, 0.8f, 1e-4);
    }
  }
}

// A flick: the block is let go while it still grows from its resting size.
// Whenever the release comes, the drop is judged at full size, the block ends
// exactly on its hold cells and stays there, and a filled grid wins.
TEST_F(PlacingTest, QuickDropsLandOnTheirCellsAtFullSize) {
  for (int frames : {kWithinOneFrame, 0, 1, 3, 12}) {
    SCOPED_TRACE(std::to_string(frames) + " frames before the release (-1: the whole drag within one frame)");
    Play("PlainGrid", 2);
    WaitForPlay();
    const struct {
      const char* block;
      int cell;
      engine::Vector2 target;
    } drops[] = {{"V1", 0, Cell(0, 0)}, {"V2", 1, Cell(1, 1)}, {"V3", 1, Cell(2, 1)}};
    for (const auto& d : drops) Drag(d.block, d.cell, d.target, frames);
    StepSeconds(0.6f);  // past any grow that could still be running
    for (const auto& d : drops) {
      SCOPED_TRACE(d.block);
      EXPECT_TRUE(block(d.block).Mapped);
      EXPECT_NEAR(block(d.block).transform()->localScale().x, 1.0f, 1e-5);
      for (int cell = 0; cell < 2; ++cell) {
        const engine::Vector3 at = CellPos(d.block, cell);
        const engine::Vector2 want{d.target.x, d.target.y + static_cast<float>(d.cell - cell)};
        EXPECT_NEAR(at.x, want.x, 1e-4);
        EXPECT_NEAR(at.y, want.y, 1e-4);
      }
    }
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(tile(i).ConntectedBlock) << "hold cell " << i;
    EXPECT_FALSE(logs.Contains("Not hold, revert"));
    EXPECT_TRUE(gm().isEndGame);
    EXPECT_FALSE(gm().triggerFail);
    logs.Clear();
  }
}

// A refused flick goes back to its resting place and size.
TEST_F(PlacingTest, AQuickDropThatIsRefusedReturnsToItsRestingSize) {
  Play("PlainGrid", 2);
  WaitForPlay();
  const engine::Vector3 rest = block("V1").position();
  Drag("V1", 1, {-2.5f, -0.5f}, 0);  // the upper cell on the left ground
  EXPECT_FALSE(block("V1").Mapped);
  StepSeconds(0.6f);
  EXPECT_EQ(block("V1").position(), rest);
  EXPECT_NEAR(block("V1").transform()->localScale().x, 0.8f, 1e-5);
}

TEST_F(PlacingTest, PressesThatPickNothingUp) {
  Play("PlainGrid", 2);
  WaitForPlay();
  Drag("V1", 0, Cell(0, 0));
  const int order = gm().curentOrder;
  for (engine::Vector2 at : {Cell(0, 0) /* placed block */, Cell(1, 0) /* free hold cell */,
                             engine::Vector2{-4, 1} /* scenery */}) {
    Press(at);
    Step();
    EXPECT_FALSE(gm().block);
    Release(at);
    Step();
  }
  EXPECT_EQ(gm().curentOrder, order);

  LevelPause::Hold settings = 0;
  hud().Pause.Take(settings, PauseBy::Settings);
  Press(CellPos("V2", 0).xy());
  Step();
  EXPECT_FALSE(gm().block);
  Release(CellPos("V2", 0).xy());
  Step();
  hud().Pause.Release(settings);
  Press(CellPos("V2", 0).xy());
  Step();
  EXPECT_EQ(gm().block.get(), &block("V2"));
  EXPECT_EQ(gm().curentOrder, order + 1);
}

TEST_F(PlacingTest, BombGoesOffAndUndoBringsItBack) {
  Play("BombPattern", 3);
  WaitForPlay();
  engine::GameObject* cell = Find("S1")->transform()->GetChild(0)->gameObject();
  Drag("S1", 0, Cell(0, 0));
  EXPECT_TRUE(block("S1").Mapped);
  EXPECT_FALSE(cell->activeSelf());
  EXPECT_FALSE(tile(0).haveBoom);
  EXPECT_FALSE(tile(0).boom->activeSelf());
  EXPECT_EQ(tile(0).tempDestroyObj.get(), cell);
  EXPECT_TRUE(Shown("Boom1")) << "an explosion plays";
  StepSeconds(2.1f);
  EXPECT_FALSE(Shown("Boom1"));

  ASSERT_TRUE(hud().CanUndo());
  hud().OnUndo();
  EXPECT_TRUE(cell->activeSelf());
  EXPECT_TRUE(tile(0).haveBoom);
  EXPECT_TRUE(tile(0).boom->activeSelf());
  EXPECT_FALSE(tile(0).tempDestroyObj);
  EXPECT_FALSE(block("S1").Mapped);
  EXPECT_EQ(gm().mappedBlock, 0);

  Step();
  Drag("S1", 0, Cell(0, 0));  // and it goes off again
  EXPECT_FALSE(cell->activeSelf());
  EXPECT_FALSE(tile(0).haveBoom);
  EXPECT_FALSE(tile(0).ConntectedBlock);
}

TEST_F(PlacingTest, UndoTakesBlocksBackNewestFirst) {
  Play("PlainGrid", 2);
  WaitForPlay();
  EXPECT_FALSE(hud().CanUndo());
  hud().OnUndo();  // nothing to take back
  EXPECT_EQ(gm().boosterCount, 0);

  const engine::Vector3 rest1 = block("V1").position(), rest2 = block("V2").position();
  Drag("V1", 0, Cell(0, 0));
  Drag("V2", 0, Cell(1, 0));
  ASSERT_TRUE(hud().CanUndo());
  std::vector<Block*> undone;
  gm().OnUndo += [&](Block* b) { undone.push_back(b); };
  hud().OnUndo();
  hud().OnUndo();
  EXPECT_EQ(undone, (std::vector<Block*>{&block("V2"), &block("V1")}));
  EXPECT_EQ(block("V1").position(), rest1);
  EXPECT_EQ(block("V2").position(), rest2);
  for (size_t i = 0; i < 6; ++i) EXPECT_FALSE(tile(i).ConntectedBlock);
  EXPECT_EQ(gm().boosterCount, 2);
  EXPECT_FALSE(hud().CanUndo());

  // Taken back blocks can be picked up again; after the last placement undo is over.
  Step();
  Drag("V1", 0, Cell(0, 0));
  Drag("V2", 0, Cell(1, 0));
  Drag("V3", 0, Cell(2, 0));
  EXPECT_FALSE(hud().CanUndo());
  hud().OnUndo();
  EXPECT_TRUE(block("V3").Mapped);
  EXPECT_EQ(gm().mappedBlock, 3);
}

}  // namespace
}  // namespace gapfill::test

// The solver on the game's own pieces: the shipped levels are all winnable,
// and small grids show the drop rule's edges (cells over sky, ground, bombs).
#include <gtest/gtest.h>

#include <sstream>

#include "app/GameHost.h"
#include "engine/runtime/Engine.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/LevelSolver.h"
#include "game/SolveCommand.h"
#include "support/TempDir.h"

namespace {

// A grid of `hold` (hold pattern text) with its root at (0, 0), rows going down,
// framed by ground, and one block per pattern resting in the sky above.
std::string Quote(const std::string& s) {
  std::ostringstream q;
  q << '"';
  for (char c : s) q << (c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c));
  q << '"';
  return q.str();
}

std::string Level(const std::string& hold, int columns, int rows, const std::vector<std::string>& blocks) {
  const double depth = rows + 1;
  std::ostringstream s;
  s << R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Cell", "tag": "Block", "active": false, "components": [{"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "isTrigger": true}]},
    {"name": "HoldCell", "tag": "Hold", "active": false, "components": [{"type": "BoxCollider2D", "isTrigger": true}, {"type": "HoldTile"}]},
    {"name": "GroundCell", "tag": "Ground", "active": false, "components": [{"type": "BoxCollider2D"}]},
    {"name": "Hold", "components": [{"type": "HoldManager", "holdSize": [)"
    << columns << ", " << rows
    << R"(], "margin": [1, -1], "padding": [0.5, -0.5], "holdTemplate": "HoldCell", "groundTemplate": "GroundCell", "groundLeft": "Left", "groundright": "Right", "groundMid": "Mid", "holdPattern": )"
    << Quote(hold) << R"(}], "children": [
      {"name": "Left", "tag": "Ground", "components": [{"type": "BoxCollider2D", "size": [6, )"
    << depth << R"(], "offset": [-3, )" << -depth / 2 << R"(]}]},
      {"name": "Right", "tag": "Ground", "components": [{"type": "BoxCollider2D", "size": [6, )"
    << depth << R"(], "offset": [3, )" << -depth / 2 << R"(]}]},
      {"name": "Mid", "tag": "Ground", "components": [{"type": "BoxCollider2D", "size": [)"
    << columns << R"(, 1], "offset": [)" << columns / 2.0 << R"(, -0.5]}]}]})";
  std::ostringstream names;
  for (size_t i = 0; i < blocks.size(); ++i) {
    s << ",\n    {\"name\": \"B" << i + 1 << "\", \"position\": [" << 3 * i
      << ", 6, 0], \"components\": [{\"type\": \"Block\", \"pattern\": " << Quote(blocks[i])
      << ", \"view\": [\"a\"], \"margin\": [1, -1], \"cellTemplate\": \"Cell\"}]}";
    names << (i ? ", " : "") << "\"B" << i + 1 << "\"";
  }
  s << ",\n    {\"name\": \"GameManager\", \"components\": [{\"type\": \"GameManager\", \"blocks\": ["
    << names.str() << "], \"hold\": \"Hold\"}]}\n]}";
  return s.str();
}

class LevelSolverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GameHost::RegisterAllComponents(); }

  LevelSolution Solve(const std::string& scene) {
    engine_.LoadSceneFromText("Small", scene);
    GameManager* gm = engine_.FindObjectOfType<GameManager>();
    EXPECT_NE(gm, nullptr);
    return gm ? LevelSolver::Solve(*gm) : LevelSolution{};
  }

  engine::Engine engine_;
};

TEST_F(LevelSolverTest, EveryShippedLevelCanBeWon) {
  std::ostringstream out, err;
  EXPECT_EQ(RunSolveCommand({}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("50 of 50 levels can be won"), std::string::npos) << out.str();
  EXPECT_EQ(err.str(), "");
}

TEST_F(LevelSolverTest, FollowsTheDropRuleOnSmallGrids) {
  struct Case {
    const char* what;
    std::string hold;
    int columns, rows;
    std::vector<std::string> blocks;
    uint64_t solutions, sequences;
  } cases[] = {
      {"a bar stands on the grid with a cell over the sky", "", 1, 1, {"a\na"}, 1, 1},
      {"a cell over the ground beside the grid refuses the drop", "", 1, 1, {"a\ta"}, 0, 0},
      {"a ground cell inside the grid takes no block", "x\t", 2, 1, {"a\ta"}, 0, 0},
      {"the cell left free by the ground cell", "x\t", 2, 1, {"a"}, 1, 1},
      {"a bomb eats the only cell", "b", 1, 1, {"a"}, 0, 0},
      {"a bomb eats one of two cells, either first", "b", 1, 1, {"a", "a"}, 1, 2},
      {"a bar over a bomb loses its lower cell, a single fills in", "b", 1, 1, {"a\na", "a"}, 1, 2},
      {"a filled cell refuses a second block", "\t", 2, 1, {"a\ta", "a"}, 0, 0},
      {"two singles in a pair of cells", "\t", 2, 1, {"a", "a"}, 2, 4},
  };
  for (const Case& c : cases) {
    const LevelSolution s = Solve(Level(c.hold, c.columns, c.rows, c.blocks));
    EXPECT_EQ(s.problem, "") << c.what;
    EXPECT_EQ(s.solutions, c.solutions) << c.what;
    EXPECT_EQ(s.sequences, c.sequences) << c.what;
    EXPECT_EQ(s.winnable, c.solutions > 0) << c.what;
    EXPECT_EQ(s.drops.size(), c.solutions > 0 ? c.blocks.size() : 0u) << c.what;
  }
}

TEST_F(LevelSolverTest, MeasuringDropsLeavesTheBlocksAsTheyWere) {
  Solve(Level("", 2, 2, {"a\ta", "a\ta"}));
  for (Block* b : engine_.FindObjectsOfType<Block>()) {
    EXPECT_FLOAT_EQ(b->position().y, 6) << b->name();
    EXPECT_FLOAT_EQ(b->transform()->localScale.x, b->startScale.x) << b->name();
  }
  const LevelSolution s = Solve(Level("", 2, 2, {"a\ta", "a\ta"}));
  ASSERT_EQ(s.drops.size(), 2u);
  EXPECT_EQ(s.solutions, 2u);  // the two bars, one a row, either on top
  EXPECT_EQ(s.sequences, 4u);
}

TEST_F(LevelSolverTest, TheCommandNamesALevelThatCannotBeWon) {
  gapfill::test::TempDir dir;
  gapfill::test::TempDir::Write(dir / "Tight.json", Level("b", 1, 1, {"a"}));
  std::ostringstream out, err;
  EXPECT_EQ(RunSolveCommand({{"1", (dir / "Tight.json").string()}}, out, err), 1);
  EXPECT_NE(out.str().find("Level1: winnable"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("not winnable: Tight"), std::string::npos) << err.str();

  // A level that does not exist is a usage mistake, found before any solving.
  std::ostringstream out2, err2;
  EXPECT_EQ(RunSolveCommand({{"1", "NoSuchLevel"}}, out2, err2), 2);
  EXPECT_EQ(out2.str(), "");
  EXPECT_NE(err2.str().find("solve: no level 'NoSuchLevel'"), std::string::npos) << err2.str();
}

}  // namespace

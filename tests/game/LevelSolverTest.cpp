// The solver on the game's own pieces: the shipped levels are all winnable,
// and small grids show the drop rule's edges (cells over sky, ground, bombs).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <regex>
#include <sstream>

#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineComponents.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/LevelSolver.h"
#include "game/SolveCommand.h"
#include "support/HeadlessFixture.h"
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
  static void SetUpTestSuite() {
    engine::RegisterEngineComponents();
    gapfill::test::RegisterTestComponents();
  }

  static SolveLimits Counting() {
    SolveLimits limits;
    limits.cap = 1000;
    limits.measure = true;
    return limits;
  }
  static SolveArgs Args(std::vector<std::string> levels) {
    SolveArgs args;
    args.levels = std::move(levels);
    return args;
  }

  LevelSolution Solve(const std::string& scene, SolveLimits limits = Counting()) {
    engine_.LoadSceneFromText("Small", scene);
    GameManager* gm = engine_.FindObjectOfType<GameManager>();
    EXPECT_NE(gm, nullptr);
    return gm ? LevelSolver::Solve(*gm, limits) : LevelSolution{};
  }

  engine::Engine engine_;
};

// The report of the fifty levels and their exact difficulty, as pinned in
// fixtures/ShippedSolveReport.txt: a faster solver must find the same. The
// nodes searched are the work done, not a result, and are left out. A level
// changed on purpose: copy the file this test writes over the pinned one.
std::string ShippedReport(const std::string& commandOut) {
  static const std::regex nodes(R"(, \d+ nodes searched;)");
  std::string report = std::regex_replace(commandOut, nodes, ", N nodes searched;");
  engine::Engine engine;
  engine.LoadBuildList();
  std::ostringstream exact;
  exact << std::setprecision(17);
  for (int n = 1; n <= 50; ++n) {
    engine.LoadSceneNow("Level" + std::to_string(n));
    GameManager* gm = engine.FindObjectOfType<GameManager>();
    if (!gm) return report + "Level" + std::to_string(n) + ": no level controller\n";
    SolveLimits limits;
    limits.cap = 1000;
    limits.measure = true;
    const DropOddsResult odds = LevelSolver::Solve(*gm, limits).odds;
    exact << "Level" << n << " exact difficulty " << odds.bits << " over " << odds.walks << " walks\n";
  }
  return report + exact.str();
}

// Every shipped level can be won, the report is the pinned one, and the
// difficulty follows the designed curve: each stretch (teach 1-10, combine
// 11-30, master 31-50) harder on average than the one before in bits and in
// guesses, every level at least as hard as the one five before it (within a
// bit), a rest never more than three bits easier than the level before it,
// and the teaching levels won on few guesses.
TEST_F(LevelSolverTest, EveryShippedLevelCanBeWonAsPinnedAndTheCurveRises) {
  std::ostringstream out, err;
  EXPECT_EQ(RunSolveCommand({}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("50 of 50 levels can be won"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("e+"), std::string::npos) << "numbers are written plain";

  const std::string pinned = std::string(GAPFILL_TEST_DIR) + "/game/fixtures/ShippedSolveReport.txt";
  const std::string report = ShippedReport(out.str());
  if (report != gapfill::test::TempDir::Read(pinned)) {
    const std::string actual = std::filesystem::absolute("ShippedSolveReport.actual.txt").string();
    gapfill::test::TempDir::Write(actual, report);
    ADD_FAILURE() << "solve's report of the shipped levels differs from " << pinned << "; this run's is in "
                  << actual;
  }

  std::map<int, double> bits, guesses;
  std::istringstream lines(out.str());
  std::smatch m;
  static const std::regex line(R"(Level(\d+): winnable, difficulty ([\d.]+) .*, guesses ([\d.]+) )");
  for (std::string l; std::getline(lines, l);)
    if (std::regex_search(l, m, line)) {
      bits[std::stoi(m[1])] = std::stod(m[2]);
      guesses[std::stoi(m[1])] = std::stod(m[3]);
    }
  ASSERT_EQ(bits.size(), 50u) << out.str();
  for (std::map<int, double>* measure : {&bits, &guesses}) {
    auto mean = [&](int first, int last) {
      double sum = 0;
      for (int n = first; n <= last; ++n) sum += (*measure)[n];
      return sum / (last - first + 1);
    };
    EXPECT_LT(mean(1, 10), mean(11, 30));
    EXPECT_LT(mean(11, 30), mean(31, 50));
  }
  for (int n = 1; n <= 10; ++n) EXPECT_LE(guesses[n], 4) << "level " << n << " teaches on more guesses";
  for (int n = 2; n <= 50; ++n) {
    if (n > 5) {
      EXPECT_GE(bits[n], bits[n - 5] - 1.0) << "level " << n << " is easier than level " << n - 5;
    }
    EXPECT_GE(bits[n], bits[n - 1] - 3.0) << "level " << n << " rests too long after level " << n - 1;
  }
  // A slow machine (or a sanitizer build) may see progress lines, and nothing else.
  std::istringstream errLines(err.str());
  for (std::string line; std::getline(errLines, line);)
    EXPECT_NE(line.find(": still searching, "), std::string::npos) << line;
}

TEST_F(LevelSolverTest, FollowsTheDropRuleOnSmallGrids) {
  struct Case {
    const char* what;
    std::string hold;
    int columns, rows;
    std::vector<std::string> blocks;
    uint64_t solutions;
  } cases[] = {
      {"a bar stands on the grid with a cell over the sky", "", 1, 1, {"a\na"}, 1},
      {"a cell over the ground beside the grid refuses the drop", "", 1, 1, {"a\ta"}, 0},
      {"a ground cell inside the grid takes no block", "x\t", 2, 1, {"a\ta"}, 0},
      {"the cell left free by the ground cell", "x\t", 2, 1, {"a"}, 1},
      {"a bomb eats the only cell", "b", 1, 1, {"a"}, 0},
      {"a bomb eats one of two cells, either first", "b", 1, 1, {"a", "a"}, 1},
      {"a bar over a bomb loses its lower cell, a single fills in", "b", 1, 1, {"a\na", "a"}, 1},
      {"a filled cell refuses a second block", "\t", 2, 1, {"a\ta", "a"}, 0},
      {"two singles in a pair of cells", "\t", 2, 1, {"a", "a"}, 2},
      // Alike blocks are searched as one kind, and every set is still counted.
      {"three singles in three cells, in any order", "\t\t", 3, 1, {"a", "a", "a"}, 6},
      {"of three singles one fills the cell, two the bomb's", "b\t", 2, 1, {"a", "a", "a"}, 3},
  };
  for (const Case& c : cases) {
    const LevelSolution s = Solve(Level(c.hold, c.columns, c.rows, c.blocks));
    EXPECT_EQ(s.problem, "") << c.what;
    EXPECT_EQ(s.solutions, c.solutions) << c.what;
    EXPECT_EQ(s.verdict, c.solutions > 0 ? LevelVerdict::Winnable : LevelVerdict::NotWinnable) << c.what;
    EXPECT_EQ(s.drops.size(), c.solutions > 0 ? c.blocks.size() : 0u) << c.what;
  }
}

TEST_F(LevelSolverTest, MeasuringDropsLeavesTheBlocksAsTheyWere) {
  Solve(Level("", 2, 2, {"a\ta", "a\ta"}));
  for (Block* b : engine_.FindObjectsOfType<Block>()) {
    EXPECT_FLOAT_EQ(b->position().y, 6) << b->name();
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, b->startScale.x) << b->name();
  }
  const LevelSolution s = Solve(Level("", 2, 2, {"a\ta", "a\ta"}));
  ASSERT_EQ(s.drops.size(), 2u);
  EXPECT_EQ(s.solutions, 2u);  // the two bars, one a row, either on top
}

TEST_F(LevelSolverTest, TheCommandNamesALevelThatCannotBeWon) {
  gapfill::test::TempDir dir;
  gapfill::test::TempDir::Write(dir / "Tight.json", Level("b", 1, 1, {"a"}));
  std::ostringstream out, err;
  EXPECT_EQ(RunSolveCommand(Args({"1", (dir / "Tight.json").string()}), out, err), 1);
  EXPECT_NE(out.str().find("Level1: winnable"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("not winnable: Tight"), std::string::npos) << err.str();

  // A level that does not exist is a usage mistake, found before any solving.
  std::ostringstream out2, err2;
  EXPECT_EQ(RunSolveCommand(Args({"1", "NoSuchLevel"}), out2, err2), 2);
  EXPECT_EQ(out2.str(), "");
  EXPECT_NE(err2.str().find("solve: no level 'NoSuchLevel'"), std::string::npos) << err2.str();
}

}  // namespace

namespace {

TEST_F(LevelSolverTest, GridsOfMoreThanSixtyFourCellsAreProved) {
  // One upright bar a column: the searches hold the cells in sets of one,
  // two or four words by the grid's size.
  for (auto [columns, rows] : {std::pair{10, 7}, std::pair{12, 11}}) {
    std::string bar(2 * rows - 1, '\n');
    for (int r = 0; r < rows; ++r) bar[2 * r] = 'a';
    const LevelSolution s = Solve(Level("", columns, rows, std::vector<std::string>(columns, bar)));
    EXPECT_EQ(s.problem, "") << columns << "x" << rows;
    EXPECT_EQ(s.verdict, LevelVerdict::Winnable) << columns << "x" << rows;
    EXPECT_EQ(s.drops.size(), static_cast<size_t>(columns));
    EXPECT_TRUE(s.odds.measured);
    EXPECT_TRUE(s.capped);  // the bars can be swapped: columns! ways
  }
}

TEST_F(LevelSolverTest, ALevelPastTheTimeLimitCannotBeAnalysedNotLost) {
  SolveLimits limits;
  limits.seconds = 1e-9;
  const LevelSolution s = Solve(Level("\t", 2, 1, {"a", "a"}), limits);
  EXPECT_EQ(s.verdict, LevelVerdict::CannotAnalyse);
  EXPECT_NE(s.problem.find("cannot analyse"), std::string::npos) << s.problem;

  gapfill::test::TempDir dir;
  gapfill::test::TempDir::Write(dir / "Slow.json", Level("\t", 2, 1, {"a", "a"}));
  SolveArgs args = Args({(dir / "Slow.json").string()});
  args.seconds = 1e-9;
  std::ostringstream out, err;
  EXPECT_EQ(RunSolveCommand(args, out, err), 1);
  EXPECT_NE(out.str().find("Slow: cannot analyse"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("0 of 1 levels can be won, 1 cannot be analysed"), std::string::npos) << out.str();
  EXPECT_EQ(err.str().find("not winnable"), std::string::npos) << err.str();
}

TEST_F(LevelSolverTest, DifficultyIsTheOddsOfARandomPlayer) {
  // Every accepted drop of two singles in two cells wins: no choice to get wrong.
  const LevelSolution easy = Solve(Level("\t", 2, 1, {"a", "a"}));
  ASSERT_TRUE(easy.odds.measured);
  EXPECT_DOUBLE_EQ(easy.odds.bits, 0);
  EXPECT_EQ(easy.odds.firstDrops, 4);
  EXPECT_EQ(easy.odds.firstWinning, 4);
  // A bar and a single in three cells: of the five first drops (the bar on
  // either pair, the single on any cell) only the single in the middle loses,
  // and then the one drop left is the winning one: 4 wins in 5.
  const LevelSolution tighter = Solve(Level("\t\t", 3, 1, {"a\ta", "a"}));
  ASSERT_TRUE(tighter.odds.measured);
  EXPECT_EQ(tighter.odds.firstDrops, 5);
  EXPECT_EQ(tighter.odds.firstWinning, 4);
  EXPECT_NEAR(tighter.odds.bits, std::log2(1.25), 1e-9);
  // The same level measures the same every time.
  EXPECT_DOUBLE_EQ(Solve(Level("\t\t", 3, 1, {"a\ta", "a"})).odds.bits, tighter.odds.bits);
}

// The guesses of a solver that makes every forced drop first: none where each
// drop is forced (a block with one place left, a cell with one option), one
// where two drops both win.
TEST_F(LevelSolverTest, GuessesCountWhatForcedDropsLeaveOpen) {
  struct Case {
    const char* what;
    std::string hold;
    int columns, rows;
    std::vector<std::string> blocks;
    double guesses;
    int forced;
  } cases[] = {
      {"two singles of one shape: each cell has one option", "\t", 2, 1, {"a", "a"}, 0, 2},
      {"two singles on a bomb: both are forced", "b", 1, 1, {"a", "a"}, 0, 2},
      {"a bar with one place left, then the single", "b\t", 2, 1, {"a\ta", "a"}, 0, 2},
      {"a bar and a single in three cells: either end first, both win", "\t\t", 3, 1, {"a\ta", "a"}, 1, 0},
  };
  for (const Case& c : cases) {
    const LevelSolution s = Solve(Level(c.hold, c.columns, c.rows, c.blocks));
    ASSERT_TRUE(s.guesses.measured) << c.what;
    EXPECT_NEAR(s.guesses.guesses, c.guesses, 1e-9) << c.what;
    EXPECT_EQ(s.guesses.forced, c.forced) << c.what;
  }
}

TEST_F(LevelSolverTest, TheCommandWritesTheCurve) {
  gapfill::test::TempDir dir;
  SolveArgs args = Args({"1", "2", "3"});
  args.curve = (dir / "curve.svg").string();
  std::ostringstream out, err;
  ASSERT_EQ(RunSolveCommand(args, out, err), 0) << err.str();
  std::ifstream in(args.curve);
  std::stringstream svg;
  svg << in.rdbuf();
  EXPECT_EQ(svg.str().rfind("<svg", 0), 0u);
  for (const char* point : {"level 1: 2.6 bits", "level 1: 0.0 guesses", "level 3:"})
    EXPECT_NE(svg.str().find(point), std::string::npos) << point;
}

}  // namespace

// Building blocks and hold grids from their authoring patterns.
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "game/Block.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "support/HeadlessFixture.h"

namespace gapfill::test {
namespace {

// Loading the scene already builds the cells from the pattern, so a test can read the children
// straight after LoadBlock or LoadHold.
class PatternTest : public HeadlessFixture {
 protected:
  // A scene with one block or grid built from `pattern` (a JSON string literal body).
  Block& LoadBlock(const std::string& patternJson, const std::string& view = R"(["a", "b", "A"])") {
    // The pattern is pasted in as it stands, so the argument must bring its own JSON quotes, and
    // its tabs and line feeds stay escaped until the scene text is parsed.
    LoadSceneText(R"({"objects": [
      {"name": "Cell", "tag": "Block", "active": false, "components": [{"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "isTrigger": true}]},
      {"name": "B", "position": [2, 3, 0], "components": [{"type": "Block", "pattern": )" +
                  patternJson + R"(, "view": )" + view +
                  R"(, "margin": [1, -1], "cellTemplate": "Cell"}]}]})");
    return *Find("B")->GetComponent<Block>();
  }
  HoldManager& LoadHold(const std::string& patternJson, engine::Vector2 size) {
    // Margin and padding differ between the axes, so a swapped axis would show up in the positions
    // that Grid reads back.
    LoadSceneText(
        R"({"objects": [
      {"name": "HoldCell", "tag": "Hold", "active": false, "components": [{"type": "BoxCollider2D", "isTrigger": true}, {"type": "HoldTile", "boom": "Bomb"}],
       "children": [{"name": "Bomb", "active": false}]},
      {"name": "GroundCell", "tag": "Ground", "active": false, "components": [{"type": "BoxCollider2D"}]},
      {"name": "H", "position": [10, 20, 1], "components": [{"type": "HoldManager", "holdSize": [)" +
        std::to_string(size.x) + ", " + std::to_string(size.y) +
        R"(], "margin": [2, -3], "padding": [0.5, 0.25], "holdTemplate": "HoldCell", "groundTemplate": "GroundCell",
         "groundLeft": "L", "groundright": "R", "groundMid": "M", "holdPattern": )" +
        patternJson + R"(}], "children": [{"name": "L"}, {"name": "R"}, {"name": "M"}]}]})");
    return *Find("H")->GetComponent<HoldManager>();
  }
  // Each cell as "sprite@column,row" in child order.
  static std::vector<std::string> Cells(Block& b) {
    std::vector<std::string> out;
    for (engine::Transform* c : b.transform()->children()) {
      auto p = c->localPosition();
      // With a margin of (1, -1), local x is the column and negated local y is the row.
      out.push_back(c->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite.name + "@" +
                    std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(-p.y)));
    }
    return out;
  }
  // Each generated child of the grid as "hold", "bomb" or "ground" with its column and row.
  static std::vector<std::string> Grid(HoldManager& h) {
    std::vector<std::string> out;
    // The authored children L, R and M come first, so generated cells start at index 3.
    for (int i = 3; i < h.transform()->childCount(); ++i) {
      engine::Transform* c = h.transform()->GetChild(i);
      auto* tile = c->gameObject()->GetComponent<HoldTile>();
      const char* kind = !tile ? "ground" : tile->haveBoom ? "bomb" : "hold";
      // Undoes padding plus index times margin: a cell at (4.5, -2.75) gives (4.5 - 0.5) / 2 =
      // column 2 and (-2.75 - 0.25) / -3 = row 1.
      out.push_back(std::string(kind) + "@" +
                    std::to_string(static_cast<int>((c->localPosition().x - 0.5f) / 2)) + "," +
                    std::to_string(static_cast<int>((c->localPosition().y - 0.25f) / -3)));
    }
    return out;
  }
};

TEST_F(PatternTest, BlockPatternFormats) {
  struct Case {
    const char* pattern;  // JSON text
    std::vector<std::string> cells;
  } cases[] = {
      {R"("a\tb\na")", {"a@0,0", "b@1,0", "a@0,1"}},
      {R"("a\tb\r\na\r\n")", {"a@0,0", "b@1,0", "a@0,1"}},  // CR LF and a trailing line feed
      {R"("a\t\tb")", {"a@0,0", "b@2,0"}},                  // two tabs leave column 1 empty
      {R"(" A \t B\t")", {"a@0,0", "b@1,0"}},               // case and blanks do not matter
      {R"("\n\tb")", {"b@1,1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    Block& b = LoadBlock(c.pattern);
    EXPECT_EQ(Cells(b), c.cells);
    // The root is scaled to 0.8, but the cells keep whole margin steps in local space, which is
    // why Cells needs no correction.
    EXPECT_EQ(b.transform()->localScale(), (engine::Vector3{0.8f, 0.8f, 1}));
    for (engine::Transform* cell : b.transform()->children()) {
      // The cell template is inactive in the scene, so each copy has to be switched on.
      EXPECT_TRUE(cell->gameObject()->activeSelf());
      EXPECT_EQ(cell->gameObject()->tag, "Block");
    }
  }
}

TEST_F(PatternTest, SpriteLookUpAndUnknownNames) {
  // The unknown name makes no cell but still takes up column 0, so the next cell lands in column
  // 1.
  Block& b = LoadBlock(R"("Zz\tA")", R"(["A", "a"])");
  EXPECT_EQ(Cells(b), (std::vector<std::string>{"A@1,0"}));  // the first of two equal names
  EXPECT_TRUE(logs.Contains("View null zz"));
  EXPECT_EQ(b.getView("  "), nullptr);
  EXPECT_EQ(logs.Count("View null "), 0) << "a blank cell is a hole, not an error";
}

TEST_F(PatternTest, RegeneratingLeavesOneSetOfCells) {
  Block& b = LoadBlock(R"("a\ta")");
  b.Generate();
  b.Generate();
  EXPECT_EQ(Cells(b), (std::vector<std::string>{"a@0,0", "a@1,0"}));

  HoldManager& h = LoadHold(R"("b\tx\n\t")", {2, 2});
  h.Generate2();
  h.Generate();
  h.Generate2();
  // Three authored pieces plus the four pattern cells of the last run; cells left over from an
  // earlier run would raise the count. The x cell is ground, hence only three tiles.
  EXPECT_EQ(h.transform()->childCount(), 3 + 4);
  EXPECT_EQ(h.tiles.size(), 3u);
  for (const char* ground : {"L", "R", "M"}) EXPECT_NE(Find(ground), nullptr);
}

TEST_F(PatternTest, HoldPatternFormats) {
  struct Case {
    const char* pattern;
    std::vector<std::string> grid;
    size_t tiles;
  } cases[] = {
      {R"("b\t\tX\n\tB")", {"bomb@0,0", "hold@1,0", "ground@2,0", "hold@0,1", "bomb@1,1"}, 4},
      {R"("x\r\nb\r\n")", {"ground@0,0", "bomb@0,1", "hold@0,2"}, 2},  // trailing line feed: one more cell
      {R"(" X \t\t")", {"ground@0,0", "hold@1,0", "hold@2,0"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // The size stays 3 by 2 while the patterns differ in shape, so the cells must follow the
    // pattern and not holdSize. An empty cell is an open hold here, where in a block it is a hole.
    HoldManager& h = LoadHold(c.pattern, {3, 2});
    EXPECT_EQ(Grid(h), c.grid);
    ASSERT_EQ(h.tiles.size(), c.tiles);
    for (auto& t : h.tiles) EXPECT_EQ(t->boom->activeSelf(), t->haveBoom);
  }
  // Tiles are listed row by row, without the ground cells.
  HoldManager& h = LoadHold(R"("\tx\t\n\t\t")", {3, 2});
  std::vector<int> columns;
  for (auto& t : h.tiles) columns.push_back(static_cast<int>((t->transform()->localPosition().x - 0.5f) / 2));
  // The first row skips the ground cell in column 1 and gives 0, 2; the second gives 0, 1, 2.
  EXPECT_EQ(columns, (std::vector<int>{0, 2, 0, 1, 2}));
}

TEST_F(PatternTest, RectangularGridAndGroundPieces) {
  // A width of 2.5 still yields three columns, 0 to 2. Generate lists cells column by column,
  // unlike the row order of a pattern, so tiles[1] is column 0, row 1.
  HoldManager& h = LoadHold(R"("")", {2.5f, 2});
  h.Generate();
  EXPECT_EQ(Grid(h), (std::vector<std::string>{"hold@0,0", "hold@0,1", "hold@1,0", "hold@1,1", "hold@2,0",
                                               "hold@2,1"}));
  EXPECT_EQ(h.tiles.size(), 6u);
  EXPECT_EQ(h.tiles[1]->transform()->localPosition(), (engine::Vector3{0.5f, -3 + 0.25f, 0}));
  // Placed from holdSize and the grid root at (10, 20, 1).
  EXPECT_EQ(Find("L")->transform()->position(), (engine::Vector3{10, 20, 1.1f}));
  // The right piece uses the unrounded width: 10 + 2 * 2.5 = 15, not the 16 that three whole
  // columns would give.
  EXPECT_EQ(Find("R")->transform()->position(), (engine::Vector3{10 + 2 * 2.5f, 20, 1.1f}));
  EXPECT_EQ(Find("M")->transform()->position(), (engine::Vector3{10, 20 - 3 * 2 - 0.15f, 1}));
}

}  // namespace
}  // namespace gapfill::test

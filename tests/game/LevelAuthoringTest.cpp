// The level author's check prints the pieces a level builds, without playing it.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

#include "support/HeadlessFixture.h"
#include "support/PngImage.h"
#include "support/LevelDriver.h"
#include "game/LevelAuthoring.h"

namespace gapfill::test {
namespace {

class LevelAuthoringTest : public HeadlessFixture {};

TEST_F(LevelAuthoringTest, PrintsCellsTilesInOrderAndGroundPieces) {
  std::ostringstream out, err;
  ASSERT_EQ(AuthorCommand(LevelDriver<HeadlessFixture>::FixturePath("BombPattern"), "", out, err), 0) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("scene BombPattern\n"), std::string::npos);
  // The two cells of one block are listed downwards, 0.8 units apart (4, then 3.2).
  EXPECT_NE(
      text.find(
          "block Tall at (-3.5, 4, 0): 2 cells\n  cell A at (-3.5, 4, 0)\n  cell A at (-3.5, 3.2, 0)\n"),
      std::string::npos)
      << text;
  // Tiles are numbered along a row from the left and then downwards. The top row has only two, at
  // x -1.5 and -0.5, because its third place, x 0.5, is the ground cell checked below; tile 2
  // therefore starts the second row.
  EXPECT_NE(text.find("hold Hold at (-2, 0, 0): 5 tiles\n"
                      "  tile 0 at (-1.5, -0.5, 0) bomb\n"
                      "  tile 1 at (-0.5, -0.5, 0)\n"
                      "  tile 2 at (-1.5, -1.5, 0)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  ground piece GroundRight at (1, 0, 0.1)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  ground cell GroundTemplate(Clone) at (0.5, -0.5, 0)\n"), std::string::npos) << text;
  EXPECT_EQ(err.str(), "");
}

// What a designer looks at: the gap with its bomb and ground, the blocks as
// they lie, as text and as a picture.
TEST_F(LevelAuthoringTest, DrawsTheGapAndTheBlocks) {
  const auto png = dataDir() / "level.png";
  std::ostringstream out, err;
  ASSERT_EQ(AuthorCommand(LevelDriver<HeadlessFixture>::FixturePath("BombPattern"), png.string(), out, err), 0)
      << err.str();
  // The numbers add up: 3 by 2 places are 5 to fill and 1 of ground. In the drawing * is the bomb,
  // # the ground and . a plain cell to fill. The blocks have 6 cells, Tall's two and four single
  // ones, which is one more than the gap takes; the command reports this and still returns 0.
  EXPECT_NE(out.str().find("scene BombPattern\n"
                           "gap: 3 columns, 2 rows; 5 cells to fill (1 with a bomb), 1 of ground; 5 blocks of 6 cells\n"
                           "      0 1 2\n"
                           "   0  * . #\n"
                           "   1  . . .\n"),
            std::string::npos)
      << out.str();
  // Blocks get letters in order, and the drawing repeats a letter for each of the block's cells,
  // so Tall's A stands on two lines. The last line gives for each letter the cell name and how
  // many cells have it.
  EXPECT_NE(out.str().find("blocks:\n"
                           "  A Tall   B S1   C S2   D S3   E S4\n"
                           "  A        B      C      D      E\n"
                           "  A\n"
                           "  A A (2), B A (1), C A (1), D A (1), E A (1)\n"),
            std::string::npos)
      << out.str();

  // The blocks in a row above the gap, 24 pixels a cell.
  const PngImage picture(png.string());
  ASSERT_TRUE(picture.ok()) << picture.error();
  EXPECT_EQ(picture.w(), 264);
  EXPECT_EQ(picture.h(), 144);
  // Drops alpha, so only the colour is compared.
  auto rgb = [&](int x, int y) {
    const auto p = picture.At(x, y);
    return std::array<int, 3>{p.r, p.g, p.b};
  };
  // The samples are spaced to fit 24-pixel cells: from the bomb at (23, 95), x 70 is two columns
  // to the right, and (46, 118) is one column right and one row down.
  EXPECT_EQ(rgb(23, 95), (std::array<int, 3>{30, 30, 30}));     // the bomb on cell (0,0)
  EXPECT_EQ(rgb(70, 95), (std::array<int, 3>{130, 90, 50}));    // ground at (2,0)
  EXPECT_EQ(rgb(46, 118), (std::array<int, 3>{200, 200, 200}));  // a cell to fill at (1,1)
  EXPECT_EQ(rgb(17, 41), (std::array<int, 3>{120, 120, 120}));   // Tall's lower cell

  // The level itself is good and is named without a path, so the 1 can only come from the picture,
  // whose folders do not exist.
  std::ostringstream out2, err2;
  EXPECT_EQ(AuthorCommand("Level1", (dataDir() / "no" / "such" / "folder.png").string(), out2, err2), 1);
  EXPECT_NE(err2.str().find("author: cannot write "), std::string::npos) << err2.str();
}

// Separates errors from slips: an unknown level or a field of the wrong type ends with 1, while
// mistakes in a level that can still be built are only reported on err and end with 0.
TEST_F(LevelAuthoringTest, BadLevelsGetAClearMessage) {
  std::ostringstream out, err;
  EXPECT_EQ(AuthorCommand("NoSuchLevel", "", out, err), 1);
  EXPECT_NE(err.str().find("no level scene 'NoSuchLevel'"), std::string::npos) << err.str();

  const auto path = dataDir() / "Broken.json";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // command reads it.
  std::ofstream(path)
      << R"({"objects": [{"name": "B", "components": [{"type": "Block", "margin": "wide"}]}]})";
  std::ostringstream out2, err2;
  EXPECT_EQ(AuthorCommand(path.string(), "", out2, err2), 1);
  EXPECT_NE(err2.str().find("margin"), std::string::npos) << err2.str();

  // A pattern naming a sprite the block does not have, and a block the controller does not list.
  std::ifstream in(LevelDriver<HeadlessFixture>::FixturePath("PlainGrid"));
  std::stringstream level;
  level << in.rdbuf();
  std::string text = level.str();
  auto swap = [&](const std::string& from, const std::string& to) {
    // Replaces the first match only. If the fixture no longer holds the text, find gives npos and
    // replace throws, so the test cannot pass on an unchanged level.
    text.replace(text.find(from), from.size(), to);
  };
  // In a raw string \n stays a backslash and an n, which is how the JSON file spells the line
  // break.
  swap(R"("pattern": "b\nb")", R"("pattern": "q\nb")");
  swap(R"("blocks": ["V1", "V2", "V3"])", R"("blocks": ["V1", "V2"])");
  std::ofstream(dataDir() / "Slips.json") << text;
  std::ostringstream out3, err3;
  EXPECT_EQ(AuthorCommand((dataDir() / "Slips.json").string(), "", out3, err3), 0);
  EXPECT_NE(err3.str().find("View null q"), std::string::npos) << err3.str();
  EXPECT_NE(err3.str().find("lists 2 blocks, the scene has 3"), std::string::npos) << err3.str();
  // V3 is missing from the controller's list but is still built and printed. The listing follows
  // the scene, not the list.
  EXPECT_NE(out3.str().find("block V3 at (-0.5, 4, 0): 1 cells"), std::string::npos) << out3.str();
}

}  // namespace
}  // namespace gapfill::test

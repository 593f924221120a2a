// What a level designer looks at: a level's gap as a grid of cells (to fill,
// bomb, ground) and its blocks as they lie, drawn as text or as a PNG.
#pragma once
#include <string>
#include <vector>

class Block;
class HoldManager;

class LevelPicture {
 public:
  enum class Cell { None, Free, Bomb, Ground };
  struct Piece {
    std::string name;
    std::string colour;  // the name of its cells' picture ("red")
    // Its cells, row by row from the top: true where the block has one.
    std::vector<std::vector<bool>> cells;
    int Count() const;
  };

  // The gap's columns and rows are those `gapfill solve` names its drops by.
  LevelPicture(const HoldManager& hold, const std::vector<Block*>& blocks);

  // The gap with column and row numbers, then the blocks side by side, each
  // with its letter, and a legend.
  std::string Text() const;
  // The same picture: the blocks above, the gap below. False, with the
  // reason in `error`, when the file cannot be written.
  bool WritePng(const std::string& path, std::string* error) const;

 private:
  Cell At(int column, int row) const;
  // The grid row drawn on the given line from the top.
  int RowOnScreen(int line) const;

  bool rowsUp_;  // row numbers grow up the screen
  int firstColumn_ = 0, firstRow_ = 0, columns_ = 0, rows_ = 0;
  std::vector<Cell> grid_;  // rows_ rows of columns_
  std::vector<Piece> pieces_;
};

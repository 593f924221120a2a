/*
 * Draws a built level's gap and blocks as text or as a PNG. The constructor reads the scene once,
 * turns local positions into grid places and shifts them so that the smallest column and row
 * become index 0. Text and WritePng work from that copy alone, so later changes in the scene do
 * not show. Both take the gap's rows through RowOnScreen, which puts the higher row on top.
 */
#include "game/LevelPicture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Block.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"

namespace {

// Counted from the padding origin and possibly negative, so it is shifted before it indexes
// anything.
struct GridPoint {
  int column, row;
};

// A cell's place in its grid from its local position and the grid's spacing.
GridPoint Place(engine::Vector3 local, engine::Vector2 padding, engine::Vector2 margin) {
  // A margin of 0 would divide by zero and counts as 1. Rounding absorbs small float errors: x
  // 2.98 with padding 0 and margin 1 is column 3.
  const float mx = margin.x != 0 ? margin.x : 1, my = margin.y != 0 ? margin.y : 1;
  return {static_cast<int>(std::lround((local.x - padding.x) / mx)),
          static_cast<int>(std::lround((local.y - padding.y) / my))};
}

// Index 25 is Z, 26 is a, 51 is z, and 52 starts again at a, so letters repeat from the 53rd block
// on.
char Letter(size_t index) { return static_cast<char>(index < 26 ? 'A' + index : 'a' + (index - 26) % 26); }

// An unknown or empty name gives grey.
std::array<uint8_t, 3> ColourOf(const std::string& name) {
  static const std::map<std::string, std::array<uint8_t, 3>> known = {
      {"red", {220, 60, 60}},    {"orange", {240, 150, 40}}, {"yellow", {240, 210, 50}},
      {"green", {80, 180, 80}},  {"blue", {70, 130, 220}},   {"purple", {150, 90, 200}},
      {"pink", {240, 130, 190}}, {"cyan", {60, 200, 210}},   {"brown", {150, 100, 60}}};
  auto it = known.find(name);
  return it != known.end() ? it->second : std::array<uint8_t, 3>{120, 120, 120};
}

}  // namespace

int LevelPicture::Piece::Count() const {
  int n = 0;
  for (const auto& row : cells) n += static_cast<int>(std::count(row.begin(), row.end(), true));
  return n;
}

// AddCell multiplies the row by margin.y, so a positive margin makes higher row numbers lie higher
// up, which rowsUp_ records. The entries of blocks are used unchecked and must not be null.
LevelPicture::LevelPicture(const HoldManager& hold, const std::vector<Block*>& blocks)
    : rowsUp_(hold.margin.y > 0) {
  struct Found {
    GridPoint at;
    Cell kind;
  };
  std::vector<Found> found;
  const engine::Transform* root = hold.transform();
  for (int i = 0; i < root->childCount(); ++i) {
    engine::GameObject* go = root->GetChild(i)->gameObject();
    // Must agree with kGroundPieces in HoldManager.cpp.
    if (i < 3) continue;  // the three ground pieces around the gap
    const auto* tile = go->GetComponent<HoldTile>();
    const Cell kind = !tile ? Cell::Ground : tile->haveBoom ? Cell::Bomb : Cell::Free;
    found.push_back({Place(go->transform()->localPosition(), hold.padding, hold.margin), kind});
  }
  if (!found.empty()) {
    int lastColumn = INT_MIN, lastRow = INT_MIN;
    // Bounds start past the opposite ends, so the first cell sets all four. Columns 2 to 5 then
    // give firstColumn_ 2 and columns_ 4.
    firstColumn_ = firstRow_ = INT_MAX;
    for (const Found& f : found) {
      firstColumn_ = std::min(firstColumn_, f.at.column);
      lastColumn = std::max(lastColumn, f.at.column);
      firstRow_ = std::min(firstRow_, f.at.row);
      lastRow = std::max(lastRow, f.at.row);
    }
    columns_ = lastColumn - firstColumn_ + 1;
    rows_ = lastRow - firstRow_ + 1;
    // Places without a child stay None; if two children round to the same place, the later one
    // wins.
    grid_.assign(static_cast<size_t>(columns_) * rows_, Cell::None);
    for (const Found& f : found)
      grid_[static_cast<size_t>(f.at.row - firstRow_) * columns_ + (f.at.column - firstColumn_)] = f.kind;
  }

  for (Block* block : blocks) {
    Piece piece{block->name(), "", {}};
    std::vector<GridPoint> cells;
    for (engine::Transform* cell : block->transform()->children()) {
      // Drawn as on the screen: the higher cell in the upper row.
      const engine::Vector3 p = cell->localPosition();
      // The sign is dropped because the direction comes from negating y alone: with spacing 1,
      // cells at y 1 and 0 get rows -1 and 0, the higher one first.
      const engine::Vector2 spacing{std::fabs(block->margin.x), std::fabs(block->margin.y)};
      cells.push_back(Place({p.x, -p.y, 0}, {}, spacing));
      // The first cell with a named sprite gives the whole block its colour.
      if (auto* sr = cell->gameObject()->GetComponent<engine::SpriteRenderer>(); sr && piece.colour.empty())
        piece.colour = sr->sprite.name;
    }
    // A block without cells still gets an empty piece, so the letters stay in step with the order
    // of blocks.
    if (!cells.empty()) {
      int c0 = INT_MAX, r0 = INT_MAX, c1 = INT_MIN, r1 = INT_MIN;
      for (const GridPoint& g : cells) {
        c0 = std::min(c0, g.column), c1 = std::max(c1, g.column);
        r0 = std::min(r0, g.row), r1 = std::max(r1, g.row);
      }
      // The box is cut to the block's own extent: columns -1 to 1 and rows -1 to 0 give two rows
      // of three.
      piece.cells.assign(r1 - r0 + 1, std::vector<bool>(c1 - c0 + 1, false));
      for (const GridPoint& g : cells) piece.cells[g.row - r0][g.column - c0] = true;
    }
    pieces_.push_back(std::move(piece));
  }
}

LevelPicture::Cell LevelPicture::At(int column, int row) const {
  // Unchecked: column and row are the shifted ones, from 0 to below columns_ and rows_.
  return grid_[static_cast<size_t>(row) * columns_ + column];
}

int LevelPicture::RowOnScreen(int line) const { return rowsUp_ ? rows_ - 1 - line : line; }

std::string LevelPicture::Text() const {
  std::ostringstream out;
  int free = 0, bombs = 0, ground = 0, blockCells = 0;
  for (Cell c : grid_) {
    free += c == Cell::Free ? 1 : 0;
    bombs += c == Cell::Bomb ? 1 : 0;
    ground += c == Cell::Ground ? 1 : 0;
  }
  for (const Piece& p : pieces_) blockCells += p.Count();
  const std::string bombText = bombs == 0 ? "no bomb" : bombs == 1 ? "1 with a bomb" : std::to_string(bombs) + " with bombs";
  // A bomb cell has to be filled too, so 10 free cells and 2 with bombs print as 12.
  out << "gap: " << columns_ << " columns, " << rows_ << " rows; " << free + bombs << " cells to fill (" << bombText
      << "), " << ground << " of ground; " << pieces_.size()
      << (pieces_.size() == 1 ? " block" : " blocks") << " of " << blockCells << " cells\n";
  out << "     ";
  // Only the last digit, so that column 12 takes no more room than column 2 and stays above its
  // cells.
  for (int c = 0; c < columns_; ++c) out << " " << (c + firstColumn_) % 10;
  out << "\n";
  for (int line = 0; line < rows_; ++line) {
    const int r = RowOnScreen(line);
    char label[16];
    // Up to four digits and a blank fill the five characters left empty before the column digits.
    // Adding firstRow_ gives back the row number from before the shift.
    std::snprintf(label, sizeof label, "%4d ", r + firstRow_);
    out << label;
    for (int c = 0; c < columns_; ++c) {
      // Indexed by the value of Cell, so a change to the order of that enum has to be made here
      // too.
      static const char glyph[] = {' ', '.', '*', '#'};
      out << " " << glyph[static_cast<int>(At(c, r))];
    }
    out << "\n";
  }
  out << "     . a cell to fill   * a cell with a bomb   # ground (column and row as solve names them)\n";

  // The blocks side by side, each in a column as wide as its name.
  if (pieces_.empty()) return out.str();
  std::vector<std::string> heads;
  size_t tallest = 0;
  for (size_t i = 0; i < pieces_.size(); ++i) {
    heads.push_back(std::string(1, Letter(i)) + " " + pieces_[i].name);
    tallest = std::max(tallest, pieces_[i].cells.size());
  }
  auto width = [&](size_t i) {
    // Cells are drawn with a blank between them, so three take five characters. The 3 added below
    // keeps neighbouring blocks apart.
    const size_t drawn = pieces_[i].cells.empty() ? 0 : pieces_[i].cells[0].size() * 2 - 1;
    return std::max(heads[i].size(), drawn) + 3;
  };
  auto pad = [](std::string s, size_t w) { return s + std::string(w > s.size() ? w - s.size() : 0, ' '); };
  // For a line of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole line
  // is erased.
  auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
  std::string line;
  for (size_t i = 0; i < pieces_.size(); ++i) line += pad(heads[i], width(i));
  out << "blocks:\n  " << trimmed(line) << "\n";
  for (size_t r = 0; r < tallest; ++r) {
    // A block with fewer rows than the tallest adds only padding here, which keeps the blocks
    // after it in their columns.
    line.clear();
    for (size_t i = 0; i < pieces_.size(); ++i) {
      std::string drawn;
      if (r < pieces_[i].cells.size())
        for (size_t c = 0; c < pieces_[i].cells[r].size(); ++c)
          drawn += std::string(c ? " " : "") + (pieces_[i].cells[r][c] ? Letter(i) : '.');
      line += pad(drawn, width(i));
    }
    out << "  " << trimmed(line) << "\n";
  }
  line.clear();
  for (size_t i = 0; i < pieces_.size(); ++i)
    line += std::string(i ? ", " : "") + Letter(i) + " " + (pieces_[i].colour.empty() ? "?" : pieces_[i].colour) +
            " (" + std::to_string(pieces_[i].Count()) + ")";
  out << "  " << line << "\n";
  return out.str();
}

bool LevelPicture::WritePng(const std::string& path, std::string* error) const {
  // The gap is taken out of the square and not added to the step: squares of 22 pixels lie 24
  // apart.
  constexpr int kCell = 24, kGap = 2, kMargin = 12;
  // The blocks in a row, one cell apart, above the gap.
  int blocksWidth = 0, blocksHeight = 0;
  for (const Piece& p : pieces_) {
    const int w = p.cells.empty() ? 0 : static_cast<int>(p.cells[0].size());
    // One empty cell follows each block, so widths of 3 and 2 cells take (4 + 3) * 24 = 168
    // pixels. The drawing loop below must advance by the same step.
    blocksWidth += (w + 1) * kCell;
    blocksHeight = std::max(blocksHeight, static_cast<int>(p.cells.size()) * kCell);
  }
  const int width = std::max(blocksWidth, columns_ * kCell) + 2 * kMargin;
  const int height = blocksHeight + kCell + rows_ * kCell + 2 * kMargin;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  // Clipped to the picture, so a rectangle reaching over an edge writes nothing outside rgba.
  auto fill = [&](int x0, int y0, int w, int h, std::array<uint8_t, 3> c) {
    for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
      }
  };
  // The buffer starts as zeros, which is transparent, so the background has to cover every pixel
  // before the squares leave gaps between them.
  fill(0, 0, width, height, {245, 240, 230});
  int x = kMargin;
  for (const Piece& p : pieces_) {
    for (size_t r = 0; r < p.cells.size(); ++r)
      for (size_t c = 0; c < p.cells[r].size(); ++c)
        if (p.cells[r][c])
          fill(x + static_cast<int>(c) * kCell, kMargin + static_cast<int>(r) * kCell, kCell - kGap,
               kCell - kGap, ColourOf(p.colour));
    x += ((p.cells.empty() ? 0 : static_cast<int>(p.cells[0].size())) + 1) * kCell;
  }
  // With the tallest block two cells high, the gap starts at 12 + 48 + 24 = 84.
  const int top = kMargin + blocksHeight + kCell;
  for (int line = 0; line < rows_; ++line)
    for (int c = 0; c < columns_; ++c) {
      const int cx = kMargin + c * kCell, cy = top + line * kCell;
      switch (At(c, RowOnScreen(line))) {
        case Cell::None: break;
        case Cell::Free: fill(cx, cy, kCell - kGap, kCell - kGap, {200, 200, 200}); break;
        case Cell::Ground: fill(cx, cy, kCell - kGap, kCell - kGap, {130, 90, 50}); break;
        case Cell::Bomb:
          fill(cx, cy, kCell - kGap, kCell - kGap, {200, 200, 200});
          // Starts 6 pixels in and is 10 wide, which leaves 6 on the other side of the 22-pixel
          // square. It has to come after the light square it lies on.
          fill(cx + kCell / 4, cy + kCell / 4, kCell / 2 - kGap, kCell / 2 - kGap, {30, 30, 30});
          break;
      }
    }
  return engine::WritePng(path, rgba.data(), width, height, width * 4, error);
}

// Plays fixture levels headless: a stand-in start-up scene (HUD, sound,
// explosion pool) survives while a level scene loads, and pointer drags move
// blocks the way a player would.
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "support/AppFixture.h"

class Block;
class GameManager;
class HoldTile;
class UIManager;

namespace gapfill::test {

class LevelFixture : public AppFixture {
 public:
  static std::string FixturePath(const std::string& fixture);

 protected:
  LevelFixture();
  ~LevelFixture() override;

  // Loads the start-up stand-in, then the fixture level as player level `level`.
  void Play(const std::string& fixture, int level);
  // The same with the game's own scene "LevelN" as player level N.
  void PlayShipped(int level);
  void LoadLevelOnly(const std::string& fixture);
  // Steps until the blocks are in and play is on.
  void WaitForPlay();

  GameManager& gm();
  UIManager& hud();
  Block& block(const std::string& name);
  HoldTile& tile(size_t index);
  // World centre of the hold cell in `column`, `row` of the fixtures' grid.
  static engine::Vector2 Cell(int column, int row) { return {-1.5f + column, -0.5f - row}; }
  // Presses on cell `cellIndex` of the block, drags it in the next frame until
  // that cell (at full size) lies over `target`, and releases there
  // `framesBeforeRelease` frames later (0: in the frame right after the move;
  // the default lets the block grow to full size first, a flick does not).
  void Drag(const std::string& blockName, int cellIndex, engine::Vector2 target, int framesBeforeRelease = 35);
  engine::Vector3 CellPos(const std::string& blockName, int cellIndex);
  bool Shown(const std::string& object) const;
  // The animation on track 0 of a skeleton.
  std::string Anim(const std::string& skeleton);

 private:
  void PlayFile(const std::string& path, int level);
};

}  // namespace gapfill::test

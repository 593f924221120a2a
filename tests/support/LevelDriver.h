// Plays fixture levels (tests/game/fixtures) on any headless fixture: loads a
// level scene, waits for play, and drags blocks the way a player would. The
// game's tests run it on the bare engine with a shell of their own; the app's
// run it inside the real HUD.
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SkeletonLibrary.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"

namespace gapfill::test {

template <class Fixture>
class LevelDriver : public Fixture {
 public:
  static std::string FixturePath(const std::string& fixture) {
    return std::string(GAPFILL_TEST_DIR) + "/game/fixtures/" + fixture + ".json";
  }

 protected:
  LevelDriver() {
    // The three characters with every animation the game plays by name.
    for (const char* name : {"dog", "grandma", "mario"}) {
      engine::SkeletonData data;
      data.name = name;
      data.bones.push_back({"root"});
      for (const char* anim : {"idle", "idle2", "idle3", "idle_rush", "move", "move_rush", "lose", "lose2",
                               "lose_loop", "win", "win2"})
        data.animations.push_back({anim, 1.0f, {}});
      engine::SkeletonLibrary::Get().Register(std::move(data));
    }
  }

  void LoadLevelOnly(const std::string& fixture) { this->LoadSceneFile(FixturePath(fixture)); }
  // Steps until the blocks are in and play is on.
  void WaitForPlay() {
    ASSERT_TRUE(this->StepUntil([&] { return gm().GameStart(); }, 10)) << "the walk-in never ended";
    this->StepSeconds(0.4f);  // the blocks scale in
  }

  GameManager& gm() { return *this->engine().template FindObjectOfType<GameManager>(); }
  Block& block(const std::string& name) { return *this->Find(name)->template GetComponent<Block>(); }
  HoldTile& tile(size_t index) { return *gm().hold->tiles.at(index); }
  // World centre of the hold cell in `column`, `row` of the fixtures' grid.
  static engine::Vector2 Cell(int column, int row) { return {-1.5f + column, -0.5f - row}; }
  engine::Vector3 CellPos(const std::string& blockName, int cellIndex) {
    return block(blockName).transform()->GetChild(cellIndex)->position();
  }
  // Presses on cell `cellIndex` of the block, drags it in the next frame until
  // that cell (at full size) lies over `target`, and releases there
  // `framesBeforeRelease` frames later (0: in the frame right after the move;
  // the default lets the block grow to full size first, a flick does not;
  // kWithinOneFrame: press, moves and release all arrive during one frame, as
  // after a frame the phone stalled).
  static constexpr int kWithinOneFrame = -1;
  void Drag(const std::string& blockName, int cellIndex, engine::Vector2 target, int framesBeforeRelease = 35) {
    Block& b = block(blockName);
    const engine::Vector3 press = CellPos(blockName, cellIndex);
    const engine::Vector3 root = b.position();
    const engine::Vector3 local = b.transform()->GetChild(cellIndex)->localPosition();
    // Where the pointer must be for the cell to lie over the target at scale 1.
    const engine::Vector2 pointer{target.x - local.x - (root.x - press.x),
                                  target.y - local.y - (root.y - press.y)};
    this->Press(press.xy());
    if (framesBeforeRelease == kWithinOneFrame) {
      this->Move((press.xy() + pointer) * 0.5f);
      this->Move(pointer);
      this->Release(pointer);
      this->Step(5);
      return;
    }
    this->Step();
    this->Move(pointer);
    this->Step(1 + framesBeforeRelease);
    this->Release(pointer);
    this->Step(2);
  }
  bool Shown(const std::string& object) const {
    engine::GameObject* go = this->Find(object);
    return go && go->activeInHierarchy();
  }
  // The animation on track 0 of a skeleton.
  std::string Anim(const std::string& skeleton) {
    for (auto* s : this->engine().template FindObjectsOfType<engine::SkeletonAnimation>(true))
      if (s->gameObject()->name == skeleton) return s->state().CurrentName(0);
    return "";
  }
};

}  // namespace gapfill::test

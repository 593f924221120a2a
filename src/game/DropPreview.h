// While a block is dragged, the hold cells it would fill if let go now are
// lit: green where the drop would be taken (the cells it snaps onto), red
// where it would be refused (a cell over the ground or a filled cell). The
// rule is the one the drop itself follows (GameManager::TouchEnd). The
// dragged block is drawn see-through meanwhile, so the cells show beneath it.
#pragma once
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class Block;
class HoldTile;
namespace engine {
class SpriteRenderer;
}

class DropPreview {
 public:
  // The lit cells' pictures.
  static constexpr const char* kTaken = "hold_taken";
  static constexpr const char* kRefused = "hold_refused";
  static constexpr float kSeeThrough = 0.5f;  // the dragged block's opacity

  // Lights the cells for `dragged` where it is now.
  void Show(Block& dragged);
  // Puts every lit cell back as it was.
  void Clear();

 private:
  void Light(HoldTile* tile, const char* look);
  struct Lit {
    engine::Ref<HoldTile> tile;
    engine::Sprite was;
  };
  std::vector<Lit> lit_;
  struct Faded {
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Color was;
  };
  std::vector<Faded> faded_;
};

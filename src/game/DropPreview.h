// While a block is dragged over the hold grid, marks drawn over the block
// tell what letting it go now would do, by the rule the drop itself follows
// (GameManager::TouchEnd): an outline where each cell would fill a hold cell
// once snapped, a broken outline where a cell would stand out of the gap over
// the sky (allowed, but it fills nothing), or a cross on each cell that
// refuses the drop (over the ground or a filled cell). The marks tell only
// what this drop does, nothing of where the blocks belong; the block itself
// keeps its own colour beneath them.
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class Block;
namespace engine {
class GameObject;
}

class DropPreview {
 public:
  // The marks' object name and pictures.
  static constexpr const char* kMarkName = "DropMark";
  static constexpr const char* kFits = "drop_fits";
  static constexpr const char* kSticksOut = "drop_sticks_out";
  static constexpr const char* kRefused = "drop_refused";

  // Marks what letting `dragged` go where it is now would do.
  void Show(Block& dragged);
  // Hides every mark.
  void Clear();

 private:
  // Shows the next mark of the pool as `look` at `at`, drawn in `order`.
  void Mark(const char* look, engine::Vector3 at, engine::Vector3 scale, int order);
  std::vector<engine::Ref<engine::GameObject>> marks_;  // made at the first drag, kept for the next
  size_t shown_ = 0;
};

#include "game/DropPreview.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Block.h"
#include "game/Const.h"
#include "game/HoldTile.h"
#include "game/PointCast.h"

namespace {

HoldTile* TileAt(engine::Vector3 at) {
  engine::GameObject* hit = PointCast::Find(at, Const::TAG_HOLD);
  return hit ? hit->GetComponent<HoldTile>() : nullptr;
}

}  // namespace

void DropPreview::Show(Block& dragged) {
  Clear();
  // As the drop would judge it: the last cell over a free hold cell anchors
  // the snap; a cell over a filled one, or over the ground, refuses it.
  std::vector<engine::Transform*> cells, refusing;
  engine::Transform* anchor = nullptr;
  HoldTile* anchorTile = nullptr;
  bool overGrid = false;
  for (engine::Transform* cell : dragged.transform()->children()) {
    if (!cell->gameObject()->activeSelf()) continue;
    cells.push_back(cell);
    const bool overGround = PointCast::Find(cell->position(), Const::TAG_GROUND) != nullptr;
    HoldTile* tile = TileAt(cell->position());
    overGrid |= tile != nullptr;
    if (overGround || (tile && tile->ConntectedBlock)) {
      refusing.push_back(cell);
    } else if (tile) {
      anchor = cell;
      anchorTile = tile;
    }
  }
  if (!overGrid) return;  // over nothing the grid has: nothing to tell yet
  // Just over the block's own cells, whose order the pick-up set.
  const auto* look = cells.front()->gameObject()->GetComponent<engine::SpriteRenderer>();
  const int order = (look ? look->sortingOrder : 0) + 1;
  if (!refusing.empty() || !anchorTile) {
    for (engine::Transform* cell : refusing) Mark(kRefused, cell->position(), cell->lossyScale(), order);
    return;
  }
  // Where the cells land once snapped onto the anchor's hold cell.
  const engine::Vector3 shift = anchorTile->transform()->position() - anchor->position();
  for (engine::Transform* cell : cells) {
    const engine::Vector3 landing = cell->position() + shift;
    Mark(TileAt(landing) ? kFits : kSticksOut, landing, cell->lossyScale(), order);
  }
}

void DropPreview::Mark(const char* look, engine::Vector3 at, engine::Vector3 scale, int order) {
  if (shown_ == marks_.size() || !marks_[shown_]) {
    engine::GameObject* made = engine::World::Current()->CreateGameObject(kMarkName);
    made->AddComponent<engine::SpriteRenderer>();
    if (shown_ == marks_.size()) marks_.emplace_back();
    marks_[shown_].Reset(made);
  }
  engine::GameObject* mark = marks_[shown_++].get();
  auto* sprite = mark->GetComponent<engine::SpriteRenderer>();
  sprite->sprite = engine::Sprite{look};
  sprite->sortingOrder = order;
  mark->transform()->SetPosition({at.x, at.y, 0});
  mark->transform()->SetLocalScale(scale);
  mark->SetActive(true);
}

void DropPreview::Clear() {
  for (const engine::Ref<engine::GameObject>& mark : marks_)
    if (engine::GameObject* m = mark.get()) m->SetActive(false);
  shown_ = 0;
}

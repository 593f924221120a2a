#include "game/DropPreview.h"

#include "engine/core/GameObject.h"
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
  const std::vector<engine::Transform*> cells = dragged.transform()->children();
  // The dragged block lets the lit cells under it show through.
  for (engine::Transform* cell : cells)
    if (auto* sprite = cell->gameObject()->GetComponent<engine::SpriteRenderer>()) {
      faded_.push_back({engine::Ref<engine::SpriteRenderer>(sprite), sprite->color});
      sprite->color.a *= kSeeThrough;
    }
  // As the drop would judge it: the last cell over a free hold cell anchors
  // the snap; a cell over a filled one, or over the ground, refuses it.
  engine::Transform* anchor = nullptr;
  HoldTile* anchorTile = nullptr;
  bool refused = false;
  std::vector<HoldTile*> under;
  for (engine::Transform* cell : cells) {
    if (!cell->gameObject()->activeSelf()) continue;
    if (PointCast::Find(cell->position(), Const::TAG_GROUND)) refused = true;
    HoldTile* tile = TileAt(cell->position());
    if (!tile) continue;
    under.push_back(tile);
    if (tile->ConntectedBlock) {
      refused = true;
    } else {
      anchor = cell;
      anchorTile = tile;
    }
  }
  if (!anchorTile && under.empty()) return;  // over nothing the grid has: nothing to show
  if (refused || !anchorTile) {
    for (HoldTile* t : under) Light(t, kRefused);
    return;
  }
  // Where the cells land once snapped onto the anchor's hold cell.
  const engine::Vector3 shift = anchorTile->transform()->position() - anchor->position();
  for (engine::Transform* cell : cells)
    if (cell->gameObject()->activeSelf())
      if (HoldTile* tile = TileAt(cell->position() + shift)) Light(tile, kTaken);
}

void DropPreview::Light(HoldTile* tile, const char* look) {
  auto* sprite = tile->gameObject()->GetComponent<engine::SpriteRenderer>();
  if (!sprite) return;
  for (const Lit& l : lit_)
    if (l.tile.get() == tile) return;
  lit_.push_back({engine::Ref<HoldTile>(tile), sprite->sprite});
  sprite->sprite = engine::Sprite{look};
}

void DropPreview::Clear() {
  for (const Faded& f : faded_)
    if (engine::SpriteRenderer* sprite = f.sprite.get()) sprite->color = f.was;
  faded_.clear();
  for (const Lit& l : lit_)
    if (HoldTile* tile = l.tile.get())
      if (auto* sprite = tile->gameObject()->GetComponent<engine::SpriteRenderer>()) sprite->sprite = l.was;
  lit_.clear();
}

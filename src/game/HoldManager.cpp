/*
 * Builds the grid of hold cells and fits a dropped block into it. Both generators clear the old
 * cells, clone templates through AddCell, list the hold cells in tiles and then set the ground
 * pieces around the result. MappingBlock finds tiles by casting points at the block's cell
 * positions, not by grid index.
 */
#include "game/HoldManager.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/Block.h"
#include "game/Const.h"
#include "game/HoldTile.h"
#include "game/PatternText.h"
#include "game/PointCast.h"

GF_COMPONENT_FIELDS(HoldManager)

namespace {
constexpr int kGroundPieces = 3;
}

void HoldManager::Awake() {
  // Cells already present, listed in tiles or as children past the ground pieces, are kept, since
  // building would destroy them.
  if (!tiles.empty() || transform()->childCount() > kGroundPieces) return;
  if (!holdPattern.empty())
    Generate2();
  else if (holdSize.x > 0 && holdSize.y > 0)
    Generate();
}

void HoldManager::ClearGenerated() {
  engine::Engine* engine = engine::Engine::Current();
  engine::Transform* root = transform();
  // Last to first, so that removing a child does not shift the indices still to come.
  for (int i = root->childCount() - 1; i >= kGroundPieces; --i)
    engine->DestroyImmediate(root->GetChild(i)->gameObject());
  tiles.clear();
}

engine::GameObject* HoldManager::AddCell(engine::GameObject* templ, float column, float row) {
  if (!templ) {
    engine::Log::Error("Hold grid '" + name() + "' misses a cell template");
    return nullptr;
  }
  engine::GameObject* cell = engine::Engine::Current()->Instantiate(templ, transform());
  // With margin (1, 1) and padding (0.5, 0.5), column 2 of row 1 lies at (2.5, 1.5).
  cell->transform()->SetLocalPosition({margin.x * column + padding.x, margin.y * row + padding.y, 0});
  cell->SetActive(true);
  return cell;
}

void HoldManager::Generate2() {
  ClearGenerated();
  const auto rows = pattern::Parse(holdPattern);
  for (size_t i = 0; i < rows.size(); ++i) {
    for (size_t j = 0; j < rows[i].size(); ++j) {
      const std::string& text = rows[i][j];
      engine::GameObject* cell = AddCell(text == "x" ? groundTemplate.get() : holdTemplate.get(),
                                         static_cast<float>(j), static_cast<float>(i));
      if (!cell) continue;
      // A clone without a HoldTile stays out of tiles, so the win check does not wait for it to be
      // filled.
      if (auto* tile = cell->GetComponent<HoldTile>()) {
        tile->haveBoom = text == "b";
        if (tile->haveBoom && tile->boom) tile->boom->SetActive(true);
        tiles.emplace_back(tile);
      }
    }
  }
  PlaceGround();
}

void HoldManager::Generate() {
  ClearGenerated();
  // Float comparisons on purpose: a size of 2.5 gives three columns.
  for (int c = 0; static_cast<float>(c) < holdSize.x; ++c) {
    for (int r = 0; static_cast<float>(r) < holdSize.y; ++r) {
      engine::GameObject* cell = AddCell(holdTemplate.get(), static_cast<float>(c), static_cast<float>(r));
      // Every cell needs this same template, so one logged error ends the build.
      if (!cell) return;
      tiles.emplace_back(cell->GetComponent<HoldTile>());
    }
  }
  PlaceGround();
}

void HoldManager::PlaceGround() {
  const engine::Vector3 p = transform()->position();
  if (groundLeft) groundLeft->transform()->SetPosition({p.x, p.y, p.z + 0.1f});
  // Placed from holdSize even after Generate2, so holdSize has to agree with the pattern.
  if (groundright) groundright->transform()->SetPosition({p.x + margin.x * holdSize.x, p.y, p.z + 0.1f});
  if (groundMid) groundMid->transform()->SetPosition({p.x, p.y + margin.y * holdSize.y - 0.15f, p.z});
}

bool HoldManager::MappingBlock(Block* block, HoldTile* holdTileDetect) {
  engine::Transform* root = block->transform();
  // All cells are checked before anything changes, so a refusal leaves block and tiles as they
  // were. A cell over neither ground nor a tile does not refuse the drop.
  for (engine::Transform* cell : root->children()) {
    if (PointCast::Find(cell->position(), Const::TAG_GROUND)) return false;
    if (engine::GameObject* hit = PointCast::Find(cell->position(), Const::TAG_HOLD))
      if (auto* tile = hit->GetComponent<HoldTile>(); tile && tile->ConntectedBlock) return false;
  }
  const engine::Vector3 anchor = block->selectingChild->position();
  // Block at (3, 0), anchor cell at (4, 1) and tile at (4.2, 1.1) move the block to (3.2, 0.1).
  block->SetPosition(holdTileDetect->transform()->position() - (anchor - block->position()));
  for (engine::Transform* cell : root->children()) {
    engine::GameObject* hit = PointCast::Find(cell->position(), Const::TAG_HOLD);
    if (!hit) continue;
    auto* tile = hit->GetComponent<HoldTile>();
    if (!tile) continue;
    // The bomb uses up the block cell and the tile stays unconnected, so it still counts as
    // unfilled.
    if (tile->haveBoom) {
      tile->DestroyBoom(cell->gameObject());
      cell->gameObject()->SetActive(false);
    } else {
      tile->ConntectedBlock.Reset(cell->gameObject());
    }
  }
  return true;
}

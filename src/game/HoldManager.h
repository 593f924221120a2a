// The gap in the ground: a grid of hold cells built from a size or a pattern,
// framed by three ground pieces (always its first three children).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class Block;
class HoldTile;

class HoldManager : public engine::Component {
  GF_COMPONENT(HoldManager)
 public:
  engine::Vector2 holdSize;
  engine::Vector2 margin{1, 1};
  engine::Vector2 padding;
  engine::Ref<engine::GameObject> holdTemplate;
  engine::Ref<engine::GameObject> groundTemplate;
  engine::Ref<engine::GameObject> groundLeft;
  engine::Ref<engine::GameObject> groundright;
  engine::Ref<engine::GameObject> groundMid;
  std::vector<engine::Ref<HoldTile>> tiles;
  std::string holdPattern;

  template <class V>
  void Fields(V& v) {
    v("holdSize", holdSize);
    v("margin", margin);
    v("padding", padding);
    v("holdTemplate", holdTemplate);
    v("groundTemplate", groundTemplate);
    v("groundLeft", groundLeft);
    v("groundright", groundright);
    v("groundMid", groundMid);
    v("tiles", tiles);
    v("holdPattern", holdPattern);
  }

  // Authoring: a full grid of holdSize columns and rows, listed column by column.
  void Generate();
  // Authoring: the grid of holdPattern, listed row by row.
  void Generate2();
  // Snaps a dropped block so that its anchor cell lies on holdTileDetect;
  // false (and nothing changed) when a cell would cover ground or a filled cell.
  bool MappingBlock(Block* block, HoldTile* holdTileDetect);

  // Levels hold the pattern (or size); a grid whose cells are not in the file builds them here.
  void Awake() override;

 private:
  void ClearGenerated();
  engine::GameObject* AddCell(engine::GameObject* templ, float column, float row);
  void PlaceGround();
};

// The fifty shipped levels as a player meets them: the drop rule holds on
// every one, whatever scenery stands over the ground.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/Block.h"
#include "game/Const.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"

namespace gapfill::test {
namespace {

class ShippedLevelsTest : public LevelFixture {
 protected:
  bool OverGround(engine::Vector2 p) {
    for (auto* box : engine().FindObjectsOfType<engine::BoxCollider2D>())
      if (box->gameObject()->CompareTag(Const::TAG_GROUND) && box->isActiveAndEnabled() && box->OverlapPoint(p))
        return true;
    return false;
  }
};

// A block with a cell over ground is refused, also where a marker's trigger
// (the goal, the break point) stands above that ground.
TEST_F(ShippedLevelsTest, NoCellIsEverAcceptedOverGround) {
  for (int level = 1; level <= 50; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    PlayShipped(level);
    Step();
    HoldManager& hold = *gm().hold;
    Block& b = *gm().blocks.at(0);
    engine::Transform* cell = b.transform()->GetChild(0);
    b.selectingChild.Reset(cell);  // as a pick-up by this cell sets it
    const engine::Vector3 p = hold.transform()->position();
    int checked = 0;
    for (float x = p.x - 3; x <= p.x + hold.holdSize.x + 3; x += 0.1f) {
      for (int row = 0; row < static_cast<int>(hold.holdSize.y) + 1; ++row) {
        const engine::Vector3 at{x, p.y - 0.5f - static_cast<float>(row), 0};
        if (!OverGround(at.xy())) continue;
        b.SetPosition(b.position() + (at - cell->position()));
        const engine::Vector3 before = b.position();
        EXPECT_FALSE(hold.MappingBlock(&b, hold.tiles.at(0).get())) << "a cell at " << at.x << ", " << at.y;
        EXPECT_EQ(b.position(), before);
        ++checked;
      }
    }
    EXPECT_GT(checked, 50);
    for (auto& t : hold.tiles) EXPECT_FALSE(t->ConntectedBlock);
  }
}

}  // namespace
}  // namespace gapfill::test

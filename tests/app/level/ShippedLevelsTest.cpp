// The shipped levels as a player meets them: the drop rule holds on every one,
// whatever scenery stands over the ground, and each is framed so that its
// scenery is in view and stands on the ground.
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelFixture.h"
#include "content/RegisterGameArt.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/Block.h"
#include "game/Const.h"
#include "game/GameManager.h"
#include "game/HoldManager.h"
#include "game/HoldTile.h"
#include "game/LevelSolver.h"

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

struct Box {
  engine::Vector2 min, max;
  void Add(engine::Vector2 a, engine::Vector2 b) {
    min = {std::min(min.x, a.x), std::min(min.y, a.y)};
    max = {std::max(max.x, b.x), std::max(max.y, b.y)};
  }
};

// The scenery and the pieces by what is drawn of them: each object's sprites
// and skeleton parts, as the painter lays them out.
class FramingTest : public LevelFixture {
 protected:
  FramingTest() { content::RegisterGameArt(); }  // the real characters and sprite sizes

  Box Drawn(const std::string& object) {
    Box box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    engine::GameObject* root = Find(object);
    EXPECT_TRUE(root) << object;
    if (!root) return box;
    for (auto* sr : engine().FindObjectsOfType<engine::SpriteRenderer>())
      if (sr->gameObject()->activeInHierarchy() && Within(sr->transform(), root->transform())) {
        engine::Vector2 a, b;
        sr->WorldBounds(a, b);
        box.Add(a, b);
      }
    for (auto* sk : engine().FindObjectsOfType<engine::SkeletonAnimation>())
      if (sk->gameObject()->activeInHierarchy() && Within(sk->transform(), root->transform())) {
        engine::Vector2 a, b;
        if (sk->WorldBounds(a, b)) box.Add(a, b);
      }
    EXPECT_LT(box.min.x, box.max.x) << object << " draws nothing";
    return box;
  }
  static bool Within(engine::Transform* t, engine::Transform* root) {
    for (; t; t = t->parent())
      if (t == root) return true;
    return false;
  }
  // Every corner on the design screen, which the window shows whole at any
  // size (a window of another shape gets bars, never a cut picture).
  void ExpectInView(const Box& box, const std::string& what) {
    engine::Camera* cam = engine::Camera::main();
    ASSERT_TRUE(cam);
    for (engine::Vector2 c : {box.min, box.max}) {
      const engine::Vector3 s = cam->WorldToScreenPoint({c.x, c.y, 0});
      EXPECT_GE(s.x, 0) << what << " is cut by the left edge";
      EXPECT_LE(s.x, engine::Screen::width()) << what << " is cut by the right edge";
      EXPECT_GE(s.y, 0) << what << " is cut by the bottom edge";
      EXPECT_LE(s.y, engine::Screen::height()) << what << " is cut by the top edge";
    }
  }
};

TEST_F(FramingTest, HouseCharacterGridGoalAndBlocksAreInViewAndStandOnTheGround) {
  constexpr float kFeet = 0.06f;  // the painted feet and floors sit this close to their boxes' edge
  for (int level : {1, 10, 20, 30, 40, 50}) {
    SCOPED_TRACE("level " + std::to_string(level));
    PlayShipped(level);
    WaitForPlay();
    const float ground = gm().hold->transform()->position().y;  // the grass line: the grid's top
    for (const char* what : {"House", "Character", "Toilet"}) {
      const Box box = Drawn(what);
      ExpectInView(box, what);
      EXPECT_NEAR(box.min.y, ground, kFeet) << what << " does not stand on the ground line";
    }
    for (const auto& t : gm().hold->tiles) {
      engine::Vector2 a, b;
      t->GetComponent<engine::SpriteRenderer>()->WorldBounds(a, b);
      ExpectInView({a, b}, "the grid");
    }
    for (const auto& b : gm().blocks) ExpectInView(Drawn(b->name()), b->name());

    // Across the filled grid to the goal, the character's feet come down on it
    // at every step.
    const LevelSolution plan = LevelSolver::Solve(gm());
    ASSERT_TRUE(plan.winnable());
    for (const LevelDrop& d : plan.drops)
      Drag(d.block->name(), d.anchorCell, gm().hold->tiles[d.tile]->transform()->position().xy());
    ASSERT_TRUE(gm().isEndGame);
    float lowest = 1e9f, highest = -1e9f;
    while (!gm().triggerGoal && gm().playTime < 600) {
      Step();
      if (!Shown("Character")) break;  // hidden at the goal
      const Box feet = Drawn("Character");
      lowest = std::min(lowest, feet.min.y);
      highest = std::max(highest, feet.min.y);
    }
    EXPECT_TRUE(gm().triggerGoal);
    ASSERT_LT(lowest, 1e8f);
    EXPECT_NEAR(lowest, ground, kFeet);
    EXPECT_LT(highest, ground + 0.12f) << "no more than a step's bob";
  }
}

}  // namespace
}  // namespace gapfill::test

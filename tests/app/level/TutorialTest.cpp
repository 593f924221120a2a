#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "LevelFixture.h"
#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/TutorialControl.h"

namespace gapfill::test {
namespace {

// The plain grid level with a tutorial for its three blocks, in order V1, V2,
// V3, each shown gliding to its own column.
class TutorialTest : public LevelFixture {
 protected:
  // Play sets the player level and brings up the start-up scene; the same fixture is then loaded
  // again with the tutorial objects added. Analytics is made ready first, because tutorial_begin
  // is expected within the first frame.
  void PlayTutorial() {
    Kestro::KestroAnalyticTracker::FirebaseReady = true;
    Play("PlainGrid", 1);
    std::ifstream in(FixturePath("PlainGrid"));
    std::stringstream text;
    text << in.rdbuf();
    auto scene = nlohmann::json::parse(text.str());
    auto& objects = scene["objects"];
    objects.push_back(
        {{"name", "TutHand"}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "hand"}}}}});
    for (int i = 0; i < 3; ++i) {
      const auto at = Cell(i, 0);
      objects.push_back({{"name", "Target" + std::to_string(i + 1)}, {"position", {at.x, at.y, 0}}});
    }
    // Blocks and end points pair up by index, so V2 glides to Target2, the top cell of column 1.
    objects.push_back({{"name", "Tutorial"},
                       {"components",
                        {{{"type", "TutorialControl"},
                          {"manager", "GameManager"},
                          {"hand", "TutHand"},
                          {"blocks", {"V1", "V2", "V3"}},
                          {"endHand", {"Target1", "Target2", "Target3"}}}}}});
    LoadSceneText(scene.dump(), "Level1");
  }
  TutorialControl& tut() { return *engine().FindObjectOfType<TutorialControl>(); }
  bool HandShown() { return Object("TutHand")->activeSelf(); }
  // Looks through the active scene's own objects without regard to their active state, so a hidden
  // hand is still found.
  engine::GameObject* Object(const std::string& name) {
    for (auto& go : engine().activeScene()->objects())
      if (go->name == name) return go.get();
    return nullptr;
  }
  engine::Vector3 Pos(const std::string& name) { return block(name).position(); }
  int Count(const char* event) {
    auto names = Names("analytics");
    return static_cast<int>(std::count(names.begin(), names.end(), event));
  }
};

// Compares x and y only, each to within 0.01; z is ignored.
MATCHER_P(Near, p, "") { return std::abs(arg.x - p.x) < 0.01f && std::abs(arg.y - p.y) < 0.01f; }

TEST_F(TutorialTest, DemonstratesOnlyOnceTheBlocksAreInAndGlidesTheBlockWithTheHand) {
  PlayTutorial();
  Step();
  EXPECT_FALSE(HandShown());
  EXPECT_EQ(Count("tutorial_begin"), 1);
  ASSERT_TRUE(StepUntil([&] { return gm().GameStart(); }, 10));
  const engine::Vector3 rest = Pos("V1");
  StepSeconds(0.1f);
  EXPECT_TRUE(HandShown());
  EXPECT_THAT(Object("TutHand")->transform()->position(), Near(rest));
  // This is 1.7 seconds after the start, when the block still stays at its target; at 2.2 seconds
  // it is back and resting.
  StepSeconds(1.6f);  // half a second of rest, then the full glide
  const engine::Vector2 target = Cell(0, 0);
  EXPECT_THAT(Pos("V1"), Near(engine::Vector3{target.x, target.y, 0}));
  EXPECT_THAT(Object("TutHand")->transform()->position(), Near(engine::Vector3{target.x, target.y, 0}));
  StepSeconds(0.5f);  // it snaps back and rests
  EXPECT_THAT(Pos("V1"), Near(rest));
}

TEST_F(TutorialTest, PickingUpAnotherBlockSendsTheShownOneHomeAndAReleaseStartsAgain) {
  PlayTutorial();
  WaitForPlay();
  const engine::Vector3 rest = block("V1").startPos;
  // Falls between the end of the rest at 0.5 seconds and the arrival at about 1.5.
  StepSeconds(1.2f);  // V1 is mid-glide
  ASSERT_FALSE(Pos("V1").x == rest.x && Pos("V1").y == rest.y);
  const engine::Vector3 at = CellPos("V3", 0);
  Press(at.xy());
  Step(2);
  EXPECT_FALSE(HandShown());
  EXPECT_THAT(Pos("V1"), Near(rest));
  Release(at.xy());  // refused: not over the grid
  Step(2);
  EXPECT_EQ(tut().currentTutBlockIndex, 0);
  StepSeconds(0.1f);
  EXPECT_TRUE(HandShown());
}

// The player takes the demonstrated block where its glide ends, over the grid.
// A refused drop, or an undo after placing it, sends it back to its resting
// place, and the demonstration starts again from there.
TEST_F(TutorialTest, TheDemonstratedBlockTakenAtItsTargetReturnsToItsRestingPlace) {
  for (bool placed : {false, true}) {
    SCOPED_TRACE(placed ? "placed, then undone" : "refused");
    PlayTutorial();
    WaitForPlay();
    const engine::Vector3 rest = Pos("V1");
    StepSeconds(1.55f);  // at the end of its glide
    const engine::Vector2 target = Cell(0, 0);
    ASSERT_THAT(Pos("V1"), Near(engine::Vector3{target.x, target.y, 0}));
    const engine::Vector2 to = placed ? target : engine::Vector2{-2.5f, -0.5f};  // its place, or the ground
    Press(target);
    Step();
    Move(to);
    StepSeconds(0.6f);
    Release(to);
    Step(2);
    ASSERT_EQ(block("V1").Mapped, placed);
    if (placed)
      gm().Undo();
    else
      StepSeconds(GameManager::kReturnSeconds);  // its picture on its way back
    EXPECT_THAT(Pos("V1"), Near(rest));
    StepSeconds(0.2f);
    EXPECT_THAT(Pos("V1"), Near(rest)) << "the demonstration starts from its resting place";
    EXPECT_TRUE(HandShown());
    EXPECT_THAT(Object("TutHand")->transform()->position(), Near(rest));
  }
}

TEST_F(TutorialTest, FollowsPlacementsInTutorialOrderAndComesBackAfterAnUndo) {
  PlayTutorial();
  WaitForPlay();
  Drag("V1", 0, Cell(0, 0));
  ASSERT_TRUE(block("V1").Mapped);
  EXPECT_EQ(tut().currentTutBlockIndex, 1);
  // V2 is still unplaced, so the index stays at 1; placing V2 afterwards completes the tutorial
  // without asking for V3 again.
  Drag("V3", 0, Cell(2, 0));  // out of order
  ASSERT_TRUE(block("V3").Mapped);
  EXPECT_EQ(tut().currentTutBlockIndex, 1);
  EXPECT_FALSE(tut().completeTut);

  Drag("V2", 0, Cell(1, 0));
  ASSERT_TRUE(block("V2").Mapped);
  EXPECT_TRUE(tut().completeTut);
  StepSeconds(1);
  EXPECT_FALSE(HandShown());
}

TEST_F(TutorialTest, UndoAfterTheLastPlacementBringsTheDemonstrationBack) {
  PlayTutorial();
  WaitForPlay();
  Drag("V1", 0, Cell(0, 0));
  // V3 is left out because the HUD offers no undo once all three blocks are placed.
  Drag("V2", 0, Cell(1, 0));
  ASSERT_TRUE(block("V2").Mapped);
  gm().Undo();  // what the HUD's undo button calls
  EXPECT_FALSE(tut().completeTut);
  EXPECT_EQ(tut().currentTutBlockIndex, 1);
  StepSeconds(0.1f);
  EXPECT_TRUE(HandShown());
}

TEST_F(TutorialTest, LeavingTheSceneReportsTheEndOnce) {
  PlayTutorial();
  WaitForPlay();
  EXPECT_EQ(Count("tutorial_complete"), 0);
  // No block was placed, so the end is reported for leaving the scene, not for finishing the
  // steps.
  LoadSceneText(R"({"objects":[]})", "Level2");
  Step();
  EXPECT_EQ(Count("tutorial_complete"), 1);
}

}  // namespace
}  // namespace gapfill::test

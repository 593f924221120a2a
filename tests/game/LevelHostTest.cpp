// A level played inside a shell of the test's own: what the level asks of its
// host and HUD, in order, and a level with no host at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RunState.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Block.h"
#include "game/DropPreview.h"
#include "game/GameManager.h"
#include "game/LevelHost.h"
#include "game/LevelHud.h"
#include "game/MechanicHint.h"
#include "support/HeadlessFixture.h"
#include "support/LevelDriver.h"

namespace gapfill::test {
namespace {

class RecordingShell : public LevelHost, public LevelHud {
 public:
  std::vector<std::string> calls;
  int level = 2;
  bool hasHud = true;

  LevelHud* Hud() override { return hasHud ? this : nullptr; }
  int CurrentLevel() override { return level; }
  bool EnableHandReview() override { return false; }
  void PlaySFX(SoundFx s) override { calls.push_back("PlaySFX " + std::to_string(static_cast<int>(s))); }
  void PlayLoop(SoundFx s) override { calls.push_back("PlayLoop " + std::to_string(static_cast<int>(s))); }
  void StopLoop() override { calls.push_back("StopLoop"); }
  void Medium() override { calls.push_back("Medium"); }
  void Light() override { calls.push_back("Light"); }

  void SetLimit(bool isLimit, float time) override {
    calls.push_back("SetLimit " + std::to_string(isLimit) + " " + std::to_string(static_cast<int>(time)));
  }
  void SetTimeLeft(float) override { ++timeReports; }
  void SetDirectional(bool on) override {
    if (calls.empty() || calls.back() != "SetDirectional " + std::to_string(on))
      calls.push_back("SetDirectional " + std::to_string(on));
  }
  void Win() override { calls.push_back("Win"); }
  void Lose() override { calls.push_back("Lose"); }
  void ShowHint(const std::string& text, const std::string& icon,
                const std::vector<Span>& keepClear) override {
    this->keepClear = keepClear;
    calls.push_back("ShowHint " + text + " " + icon);
  }
  void HideHint() override { calls.push_back("HideHint"); }
  int timeReports = 0;
  std::vector<Span> keepClear;
};

class LevelHostTest : public LevelDriver<HeadlessFixture> {
 protected:
  // The hints' store is the test's run's own (kept in memory): each test starts with the hint unseen.
  LevelHostTest() { LevelHost::Install(shell_); }
  // Kept by the test's run until it ends, after the level's objects (a hint
  // shown as they go calls its HUD).
  std::shared_ptr<RecordingShell> shell_ = std::make_shared<RecordingShell>();
  RecordingShell& shell = *shell_;
  // Holds the block with its first cell over `target` (at full size), as Drag
  // does, without letting go; answers where the pointer is.
  engine::Vector2 Hover(const std::string& name, engine::Vector2 target) {
    const engine::Vector3 press = CellPos(name, 0), root = block(name).position();
    const engine::Vector3 local = block(name).transform()->GetChild(0)->localPosition();
    Press(press.xy());
    Step();
    const engine::Vector2 pointer{target.x - local.x - (root.x - press.x),
                                  target.y - local.y - (root.y - press.y)};
    Move(pointer);
    Step(36);
    return pointer;
  }
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(shell.calls.begin(), shell.calls.end(), call));
  }

};

TEST_F(LevelHostTest, WonLevelAsksItsHostInOrder) {
  LoadLevelOnly("PlainGrid");
  WaitForPlay();
  ASSERT_TRUE(shell.OnUndo && shell.CanUndo && shell.OnAddTime) << "boosters registered at the start";
  Drag("V1", 0, Cell(0, 0));
  EXPECT_TRUE(shell.CanUndo());
  Drag("V2", 0, Cell(1, 0));
  Drag("V3", 0, Cell(2, 0));
  ASSERT_TRUE(StepUntil([&] { return !shell.calls.empty() && shell.calls.back() == "Win"; }, 8));
  const std::vector<std::string> expected = {
      "StopLoop",         "SetDirectional 0", "SetLimit 0 -1",                                 // start
      "SetDirectional 0", "PlaySFX 0",        "PlaySFX 1",     "Medium",                       // V1
      "SetDirectional 0", "PlaySFX 0",        "PlaySFX 1",     "Medium",                       // V2
      "SetDirectional 0", "PlaySFX 0",        "PlaySFX 1",     "Medium", "PlaySFX 3", "Win"};  // V3, goal
  EXPECT_EQ(shell.calls, expected);
  EXPECT_EQ(shell.timeReports, 0) << "an untimed level reports no time";
  EXPECT_FALSE(shell.CanUndo());
}

TEST_F(LevelHostTest, PausedHudStopsTheLevel) {
  LoadLevelOnly("PlainGrid");
  WaitForPlay();
  LevelPause::Hold settings = 0;
  shell.Pause.Take(settings, PauseBy::Settings);
  const float played = gm().playTime;
  Drag("V1", 0, Cell(0, 0));
  EXPECT_EQ(gm().playTime, played);
  EXPECT_EQ(gm().mappedBlock, 0);
}

// A host is its run's: a run made after it (the next test's) plays without
// it, and it is let go once its run ends.
TEST(LevelHostRun, AHostBelongsToItsRunAndGoesWithIt) {
  std::weak_ptr<LevelHost> installed;
  {
    engine::RunState run;
    auto host = std::make_shared<RecordingShell>();
    installed = host;
    LevelHost::Install(std::move(host));
    EXPECT_NE(LevelHost::Current().Hud(), nullptr);
  }
  EXPECT_TRUE(installed.expired());
  engine::RunState next;
  EXPECT_EQ(LevelHost::Current().Hud(), nullptr);
}

TEST_F(LevelHostTest, WithoutAHostTheLevelGoesToTheStartUpSceneSilently) {
  LevelHost::Install(nullptr);
  engine().SetBuildList({"Initial", "PlainGrid"});
  engine().RegisterSceneText("Initial", R"({"objects": [{"name": "StartUp"}]})");
  LoadLevelOnly("PlainGrid");
  Step(2);
  EXPECT_EQ(GameManager::testLevel, 1);
  EXPECT_EQ(engine().activeScene()->name(), "Initial");
  EXPECT_TRUE(shell.calls.empty());
}

}  // namespace
// A level's new thing is told once: when play starts, until the first pick-up;
// the store remembers it, so the same level again (a retry) shows nothing.
TEST_F(LevelHostTest, ANewThingsHintShowsOnceAndGoesAtThePickUp) {
  LoadLevelOnly("HintedGrid");
  WaitForPlay();
  EXPECT_EQ(Count("ShowHint What it does bomb"), 1);
  EXPECT_EQ(Count("HideHint"), 0);
  Drag("V1", 0, Cell(0, 0));
  EXPECT_EQ(Count("HideHint"), 1);
  EXPECT_TRUE(MechanicHint::Seen("test_hint"));

  shell.calls.clear();
  LoadLevelOnly("HintedGrid");
  WaitForPlay();
  StepSeconds(MechanicHint::kShowSeconds + 1);
  EXPECT_EQ(Count("ShowHint What it does bomb"), 0);
}

TEST_F(LevelHostTest, AHintNobodyTouchesGoesAfterAWhile) {
  LoadLevelOnly("HintedGrid");
  WaitForPlay();
  ASSERT_EQ(Count("ShowHint What it does bomb"), 1);
  StepSeconds(MechanicHint::kShowSeconds + 0.5f);
  EXPECT_EQ(Count("HideHint"), 1);
}

// The card is read with the clock and the idle hint stopped (on a timed level
// they ran under it); the blocks can still be picked up, which hides it.
TEST_F(LevelHostTest, AHintCardStopsTheClockAndTheIdleHintWhileItShows) {
  shell.level = 10;
  LoadLevelOnly("HintedGrid");
  WaitForPlay();
  ASSERT_EQ(Count("ShowHint What it does bomb"), 1);
  ASSERT_TRUE(gm().limitTime);
  const float left = gm().timeLimit, idle = gm().directional_countdown, played = gm().playTime;
  StepSeconds(MechanicHint::kShowSeconds - 0.5f);
  EXPECT_EQ(gm().timeLimit, left);
  EXPECT_EQ(gm().directional_countdown, idle);
  EXPECT_GT(gm().playTime, played) << "the player is playing";
  EXPECT_FALSE(shell.Pause.IsHeld()) << "the hands stay free";
  StepSeconds(1);
  ASSERT_EQ(Count("HideHint"), 1);
  EXPECT_FALSE(shell.Pause.HoldsClock());
  StepSeconds(1);
  EXPECT_LT(gm().timeLimit, left);
  EXPECT_LT(gm().directional_countdown, idle);
}

// The attempt's phase sets the flags the rest of the game reads, in one
// place, so they never disagree: walk-in, play, then the end the last drop
// or the clock decides.
TEST_F(LevelHostTest, ThePhaseAndItsFlagsAgreeThroughAnAttempt) {
  auto flags = [&] {
    return std::to_string(gm().beginCountdown) + std::to_string(gm().completeState) +
           std::to_string(gm().isEndGame);
  };
  LoadLevelOnly("PlainGrid");
  Step();
  EXPECT_EQ(gm().Phase(), LevelPhase::Starting);
  EXPECT_EQ(flags(), "000");
  WaitForPlay();
  EXPECT_EQ(gm().Phase(), LevelPhase::Playing);
  EXPECT_EQ(flags(), "100");
  Drag("V1", 0, Cell(0, 0));
  Drag("V2", 0, Cell(1, 0));
  Drag("V3", 0, Cell(2, 0));
  EXPECT_EQ(gm().Phase(), LevelPhase::Won);
  EXPECT_EQ(flags(), "111");

  LoadLevelOnly("PlainGrid");
  WaitForPlay();
  Drag("V1", 1, Cell(0, 0));  // one cell over the sky: a hold cell stays empty
  Drag("V2", 0, Cell(1, 0));
  Drag("V3", 0, Cell(2, 0));
  EXPECT_EQ(gm().Phase(), LevelPhase::Lost);
  EXPECT_EQ(flags(), "111");

  shell.level = 10;
  LoadLevelOnly("PlainGrid");
  WaitForPlay();
  StepSeconds(gm().timeLimit + 0.5f);
  EXPECT_EQ(gm().Phase(), LevelPhase::TimeUp);
  EXPECT_EQ(flags(), "101");
  EXPECT_FALSE(gm().CanUndo());
}

// A dragged block over the grid is marked with what letting it go would do:
// an outline where a cell would fill the gap, a broken one where it would
// stand out over the sky, a cross on each cell that refuses the drop; the
// marks draw over the block, which keeps its own colour, and go once let go.
TEST_F(LevelHostTest, ADraggedBlockIsMarkedWithWhatItsDropWouldDo) {
  LoadLevelOnly("PlainGrid");
  WaitForPlay();
  // The shown marks' pictures and places, in the order shown.
  auto marks = [&] {
    std::vector<std::pair<std::string, engine::Vector2>> shown;
    for (auto* sprite : engine().FindObjectsOfType<engine::SpriteRenderer>())
      if (sprite->gameObject()->name == DropPreview::kMarkName)
        shown.emplace_back(sprite->sprite.name, sprite->transform()->position().xy());
    return shown;
  };
  auto count = [&](const char* look) {
    int n = 0;
    for (const auto& [name, at] : marks()) n += name == look;
    return n;
  };
  auto near = [](engine::Vector2 a, engine::Vector2 b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
  };
  // Held a little off the cells' centres: the outlines sit where the cells would land.
  engine::Vector2 over = Hover("V1", Cell(0, 0) + engine::Vector2{0.3f, -0.2f});
  ASSERT_EQ(marks().size(), 2u);
  EXPECT_EQ(count(DropPreview::kFits), 2) << "the bar's two cells";
  EXPECT_TRUE(near(marks()[0].second, Cell(0, 0)) && near(marks()[1].second, Cell(0, 1)));
  for (engine::Transform* cell : block("V1").transform()->children()) {
    const auto* look = cell->gameObject()->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(look->color.a, 1.0f) << "the held block is not see-through";
    for (auto* mark : engine().FindObjectsOfType<engine::SpriteRenderer>())
      if (mark->gameObject()->name == DropPreview::kMarkName) {
        EXPECT_GT(mark->sortingOrder, look->sortingOrder) << "drawn over the block";
      }
  }
  // One row higher, the top cell would stand out of the gap over the sky.
  Move(over + engine::Vector2{0, 1});
  Step();
  EXPECT_EQ(count(DropPreview::kFits), 1);
  EXPECT_EQ(count(DropPreview::kSticksOut), 1);
  Move(over);
  Step();
  Release(over);
  Step(2);
  ASSERT_TRUE(block("V1").Mapped);
  EXPECT_TRUE(marks().empty()) << "gone once let go";

  const engine::Vector2 onFilled = Hover("V2", Cell(0, 0));
  EXPECT_EQ(count(DropPreview::kFits), 0);
  EXPECT_EQ(count(DropPreview::kRefused), 2) << "a cross on each cell over a filled one";
  // One row up: the top cell over the sky, the bottom one over a filled cell.
  Move(onFilled + engine::Vector2{0, 1});
  Step();
  EXPECT_EQ(count(DropPreview::kRefused), 1);
  EXPECT_EQ(count(DropPreview::kFits) + count(DropPreview::kSticksOut), 0) << "a refused drop lands nowhere";
  Move(onFilled + engine::Vector2{-3, 3});
  Step();
  EXPECT_TRUE(marks().empty()) << "away from the grid, nothing to tell";
  Release(onFilled + engine::Vector2{-3, 3});
  Step(2);
  EXPECT_FALSE(block("V2").Mapped);
}

// A refused drop is back home for the game at once, while its picture
// travels there from where it was let go, eased, in a fifth of a second, with
// the refusal's sound and a light haptic (a snap has its own sound and a
// medium one). Caught again on the way, the block keeps home as its place.
TEST_F(LevelHostTest, ARefusedDropTravelsBackWithItsSoundAndALightHaptic) {
  LoadLevelOnly("PlainGrid");
  WaitForPlay();
  const engine::Vector3 home = block("V1").position();
  const engine::Vector2 away{3, 3};  // over the sky: no hold cell under any cell
  const engine::Vector2 pointer = Hover("V1", away);
  const engine::Vector3 letGo = block("V1").position();
  shell.calls.clear();
  Release(pointer);
  Step();
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"PlaySFX 7", "Light"}));
  EXPECT_EQ(block("V1").startPos, home);
  auto covered = [&] {  // the share of the way home behind it
    const engine::Vector3 at = block("V1").position();
    return 1 - std::hypot(at.x - home.x, at.y - home.y) / std::hypot(letGo.x - home.x, letGo.y - home.y);
  };
  EXPECT_LT(covered(), 0.5f) << "not back in one frame";
  StepSeconds(GameManager::kReturnSeconds / 2 - 1.0f / 60);
  EXPECT_GT(covered(), 0.6f) << "eased: fast at first, gentle at the end";
  EXPECT_LT(covered(), 1.0f);
  StepSeconds(GameManager::kReturnSeconds / 2 + 0.05f);
  EXPECT_EQ(block("V1").position(), home);

  // Let go again, and picked up half way home: a refusal then sends it home, not half way.
  Release(Hover("V1", away));
  StepSeconds(GameManager::kReturnSeconds / 2);
  const engine::Vector3 caught = CellPos("V1", 0);
  Press(caught.xy());
  Step();
  ASSERT_EQ(gm().block.get(), &block("V1")) << "picked up on its way";
  Release(caught.xy());
  StepSeconds(GameManager::kReturnSeconds + 0.1f);
  EXPECT_EQ(block("V1").position(), home);
  EXPECT_FALSE(block("V1").Mapped);
}

// A block held up casts a soft shadow from each of its cells, down on the
// scene and just beneath the block; set down, snapped or sent back, it has none.
TEST_F(LevelHostTest, ALiftedBlockCastsAShadowUntilItIsLetGo) {
  LoadLevelOnly("PlainGrid");
  WaitForPlay();
  // The shadows shown under the block's cells, each checked against its cell.
  auto shadows = [&](const std::string& name) {
    int shown = 0;
    for (engine::Transform* cell : block(name).transform()->children())
      for (engine::Transform* s : cell->children()) {
        if (s->gameObject()->name != Block::kShadowName || !s->gameObject()->activeInHierarchy()) continue;
        ++shown;
        const auto* look = s->gameObject()->GetComponent<engine::SpriteRenderer>();
        const auto* cellLook = cell->gameObject()->GetComponent<engine::SpriteRenderer>();
        EXPECT_TRUE(look && look->sprite.name == Block::kShadowSprite);
        EXPECT_LT(s->position().y, cell->position().y - 0.1f) << "offset down";
        EXPECT_NEAR(s->position().x, cell->position().x, 0.1f);
        EXPECT_TRUE(look && cellLook && look->sortingOrder == cellLook->sortingOrder &&
                    s->position().z > cell->position().z)
            << "drawn in the block's order, just behind its cells";
        EXPECT_EQ(s->gameObject()->GetComponent<engine::Collider2D>(), nullptr)
            << "nothing the drop test can hit";
      }
    return shown;
  };
  EXPECT_EQ(shadows("V1"), 0) << "resting";
  const engine::Vector2 over = Hover("V1", Cell(0, 0));
  EXPECT_EQ(shadows("V1"), 2) << "one under each cell";
  Release(over);
  Step(2);
  ASSERT_TRUE(block("V1").Mapped);
  EXPECT_EQ(shadows("V1"), 0) << "snapped";

  const engine::Vector2 onFilled = Hover("V2", Cell(0, 0));
  EXPECT_EQ(shadows("V2"), 2);
  Release(onFilled);
  Step(2);
  ASSERT_FALSE(block("V2").Mapped);
  EXPECT_EQ(shadows("V2"), 0) << "sent back";
  const engine::Vector2 again = Hover("V2", Cell(1, 0));
  EXPECT_EQ(shadows("V2"), 2) << "picked up again";
  Release(again);
  Step(2);
  EXPECT_TRUE(block("V2").Mapped);
  EXPECT_EQ(shadows("V2"), 0);

  // Still held when a timed level's clock runs out: the level ends, the shadow goes.
  shell.level = 10;  // every tenth level runs against the clock
  LoadLevelOnly("TimedPair");
  WaitForPlay();
  Hover("L", Cell(0, 0));
  ASSERT_EQ(shadows("L"), 1);
  StepSeconds(7);
  ASSERT_TRUE(gm().isEndGame);
  EXPECT_EQ(shadows("L"), 0) << "the clock ran out";
}

// A drop let go a little off its cells is taken at once and eases onto them
// in a moment.
TEST_F(LevelHostTest, APlacedBlockEasesOntoItsCells) {
  LoadLevelOnly("PlainGrid");
  WaitForPlay();
  const engine::Vector3 press = CellPos("V1", 0), root = block("V1").position();
  Press(press.xy());
  Step();
  const engine::Vector2 off{Cell(0, 0).x - (root.x - press.x) + 0.3f,
                            Cell(0, 0).y - (root.y - press.y) - 0.2f};
  Move(off);
  Step(36);
  Release(off);
  Step();
  EXPECT_TRUE(block("V1").Mapped) << "taken at once";
  const engine::Vector3 early = CellPos("V1", 0);
  EXPECT_GT(std::abs(early.x - Cell(0, 0).x) + std::abs(early.y - Cell(0, 0).y), 0.05f) << "still on its way";
  StepSeconds(GameManager::kSnapSeconds + 0.05f);
  EXPECT_NEAR(CellPos("V1", 0).x, Cell(0, 0).x, 1e-4);
  EXPECT_NEAR(CellPos("V1", 0).y, Cell(0, 0).y, 1e-4);
}

}  // namespace gapfill::test

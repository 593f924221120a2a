// The win and fail sequences with each theme, and the theme presenter's
// animation choices.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "app/UIManager.h"
#include "engine/render/Animator.h"
#include "engine/storage/EventStore.h"
#include "engine/render/ParticleSystem.h"
#include "game/GameManager.h"
#include "game/ThemeManager.h"

namespace gapfill::test {
namespace {

// Both fillings below place all three blocks, so each one ends the level; they differ only in
// whether a grid cell stays open.
class OutcomeTest : public LevelFixture {
 protected:
  ThemeManager& themes() { return *engine().FindObjectOfType<ThemeManager>(); }
  // Expected idle name for the values drawn for this attempt: a granmaIdle of 1 has no suffix
  // while 3 gives "idle3", and mario_rush counts only under the Mario theme.
  std::string IdleName() {
    ThemeManager& t = themes();
    if (t.theme == Theme::Grandma) return t.granmaIdle == 1 ? "idle" : "idle" + std::to_string(t.granmaIdle);
    return t.theme == Theme::Mario && t.mario_rush ? "idle_rush" : "idle";
  }
  // Each block is two cells tall and goes in by its upper cell, so the three of them cover both
  // rows of the three columns.
  void FillAll() {
    Drag("V1", 0, Cell(0, 0));
    Drag("V2", 0, Cell(1, 0));
    Drag("V3", 0, Cell(2, 0));
  }
  // V1 is held by its lower cell over the top row: its upper cell stands in the sky, which the
  // drop rule allows, and the cell below (0, 0) stays empty.
  void LeaveHole() {
    Drag("V1", 1, Cell(0, 0));
    Drag("V2", 0, Cell(1, 0));
    Drag("V3", 0, Cell(2, 0));
  }
};

struct ThemeCase {
  int level;
  const char* skeleton;
};
// The level number decides the theme, so each row pairs a level with the skeleton expected to act
// in it.
const ThemeCase kThemes[] = {{2, "Dog"}, {32, "Grandma"}, {17, "Mario"}};

TEST_F(OutcomeTest, WinWithEachTheme) {
  for (const ThemeCase& c : kThemes) {
    SCOPED_TRACE(c.skeleton);
    Play("PlainGrid", c.level);
    WaitForPlay();
    FillAll();
    ASSERT_TRUE(StepUntil([&] { return gm().triggerGoal; }, 6));
    Step();
    const bool dog = GameManager::theme == Theme::Dog;
    EXPECT_EQ(Shown("Character"), dog) << "only the dog stays at the goal";
    const std::string anim = Anim(c.skeleton);
    if (dog)
      EXPECT_TRUE(anim == "win" || anim == "win2") << anim;
    else
      EXPECT_EQ(anim, IdleName()) << "idles out of sight";
    // The popup must not open together with the goal, but has to be up 1.5 seconds later.
    EXPECT_FALSE(Shown("WinPopup"));
    StepSeconds(1.5f);
    EXPECT_TRUE(Shown("WinPopup"));
    EXPECT_TRUE(Find("WinEffect")->GetComponent<engine::ParticleSystem>()->isPlaying());
  }
}

TEST_F(OutcomeTest, FailOnHitWithEachTheme) {
  for (const ThemeCase& c : kThemes) {
    SCOPED_TRACE(c.skeleton);
    Play("PlainGrid", c.level);
    WaitForPlay();
    LeaveHole();
    ASSERT_TRUE(StepUntil([&] { return gm().triggerFail; }, 6));
    Step();
    const std::string anim = Anim(c.skeleton);
    switch (GameManager::theme) {
      case Theme::Dog:
        EXPECT_TRUE(anim == "lose" || anim == "lose2") << anim;
        EXPECT_EQ(Find("Bee")->transform()->parent(), Find("Character")->transform());
        EXPECT_EQ(Find("Bee")->GetComponent<engine::Animator>()->currentState(), "BeeAttack");
        break;
      case Theme::Grandma:
        // The losing animation follows the drawn idle: 3 goes with "lose2", 1 and 2 with "lose".
        EXPECT_EQ(anim, themes().granmaIdle == 3 ? "lose2" : "lose");
        break;
      case Theme::Mario:
        EXPECT_EQ(anim, "lose");
        // Mario's fall plays first and has to have given way to its loop by now.
        StepSeconds(0.45f);
        EXPECT_EQ(Anim(c.skeleton), "lose_loop");
        break;
    }
    EXPECT_FALSE(Shown("FailPopup"));
    ASSERT_TRUE(StepUntil([&] { return Shown("FailPopup"); }, 3));
    EXPECT_TRUE(logs.Contains("condition 1"));
  }
}

TEST_F(OutcomeTest, AnimationNamesFollowTheAttemptsDraws) {
  Play("PlainGrid", 2);
  Step();
  ThemeManager& t = themes();
  // Some rows also set the field of another theme, to show it is ignored: Dog with rush and idle 3
  // still expects plain "move" and "idle".
  struct Case {
    Theme theme;
    bool rush;
    int idle;
    const char* move;
    const char* idleName;
  } cases[] = {{Theme::Mario, true, 1, "move_rush", "idle_rush"}, {Theme::Mario, false, 1, "move", "idle"},
               {Theme::Grandma, false, 1, "move", "idle"},        {Theme::Grandma, true, 3, "move", "idle3"},
               {Theme::Grandma, false, 2, "move", "idle2"},       {Theme::Dog, true, 3, "move", "idle"}};
  // Indexed by the numeric value of Theme, so the order here must match the enum.
  const char* skeleton[] = {"Dog", "Grandma", "Mario"};
  for (const Case& c : cases) {
    t.theme = c.theme;
    t.mario_rush = c.rush;
    t.granmaIdle = c.idle;
    const char* s = skeleton[static_cast<int>(c.theme)];
    t.MoveAnim();
    EXPECT_EQ(Anim(s), c.move);
    t.IdleAnim();
    EXPECT_EQ(Anim(s), c.idleName);
    if (c.theme != Theme::Dog) {
      t.WinAnim();  // only the dog celebrates
      EXPECT_EQ(Anim(s), c.idleName);
    }
  }
}

TEST_F(OutcomeTest, LevelEndReportCarriesBoostersAndWholeSeconds) {
  Kestro::KestroAnalyticTracker::FirebaseReady = true;
  // Takes the parameter from the first level_end event that carries it. The fallback text equals
  // none of the expected values, so an absent parameter fails the comparison.
  auto levelEnd = [&](std::string param) -> engine::EventValue {
    for (const auto& e : Recorded("analytics"))
      if (e.name == "level_end")
        for (const auto& p : e.params)
          if (p.name == param) return p.value;
    return std::string("missing");
  };

  Play("TimedPair", 30);
  WaitForPlay();
  Drag("L", 0, Cell(0, 0));
  hud().OnUndo();
  // Undo and added time are one booster each, which makes the 2 expected below.
  hud().OnAddTime();
  Step();
  Drag("L", 0, Cell(0, 0));
  Drag("R", 0, Cell(1, 0));
  const float played = gm().playTime;
  StepSeconds(1);
  EXPECT_EQ(gm().playTime, played) << "play time stops when the outcome starts";
  EXPECT_EQ(levelEnd("level"), engine::EventValue(std::string("30")));
  EXPECT_EQ(levelEnd("use_booster_count"), engine::EventValue(int64_t{2}));
  // The cast drops the fraction: 3.8 seconds played are reported as 3.
  EXPECT_EQ(levelEnd("play_time"), engine::EventValue(static_cast<int64_t>(played)));
  EXPECT_EQ(levelEnd("success"), engine::EventValue(std::string("true")));
}

}  // namespace
}  // namespace gapfill::test

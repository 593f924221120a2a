/*
 * Runs tweens in a headless engine and checks the values they write, when they call back and when
 * they stop. A test makes an object, starts a tween with its settings chained on, then advances
 * the engine with Step or StepSeconds and reads the target. Chained settings such as the delay and
 * the ease are in place before the first step. Expected values allow a small error while a tween
 * is under way and are mostly exact once it has ended.
 */
#include <gtest/gtest.h>

#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UITween.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::Ease;
using engine::Tween;
using engine::UITween;
using engine::Vector3;

class TweenTest : public gapfill::test::HeadlessFixture {
 protected:
  engine::Transform* Make(const std::string& name) { return engine().CreateGameObject(name)->transform(); }
  // Zero after a tween has ended or been killed shows that the manager no longer counts it.
  size_t Active() { return engine().tweens().ActiveCount(); }
};

struct EaseCase {
  Ease ease;
  float seconds;  // into a 1 s move from x 0 to x 10
  float x;
};

TEST_F(TweenTest, MovesAlongItsEaseOverTime) {
  // The expected x is 10 times the eased fraction of the time. OutQuad at 0.25 s gives 1 - 0.75 *
  // 0.75 = 0.4375, so 4.375; InOutQuad at 0.25 s gives 2 * 0.25 * 0.25 = 0.125, so 1.25. The 2 s
  // row shows that a finished tween stays at its end.
  const EaseCase cases[] = {
      {Ease::OutQuad, 0.5f, 7.5f}, {Ease::OutQuad, 0.25f, 4.375f}, {Ease::Linear, 0.5f, 5},
      {Ease::Linear, 0.25f, 2.5f}, {Ease::InQuad, 0.5f, 2.5f},     {Ease::InOutQuad, 0.25f, 1.25f},
      {Ease::OutQuad, 1.0f, 10},   {Ease::Linear, 2.0f, 10},
  };
  for (const auto& c : cases) {
    engine::Transform* t = Make("Mover");
    Tween::MoveLocal(t, {10, 0, 0}, 1).SetEase(c.ease);
    StepSeconds(c.seconds);
    EXPECT_NEAR(t->localPosition().x, c.x, 1e-3f) << "ease " << static_cast<int>(c.ease) << " at " << c.seconds;
    // Most cases stop halfway, so the tween is ended here and does not run on during the next
    // ones.
    Tween::KillTarget(t);
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  engine::Transform* t = Make("Block");
  Tween::Scale(t, {2, 2, 2}, 1);  // from (1, 1, 1)
  StepSeconds(0.5f);
  // Halfway through, OutQuad has covered 0.75 of the way from 1 to 2.
  EXPECT_NEAR(t->localScale().x, 1.75f, 1e-3f);
}

TEST_F(TweenTest, WorldMoveStartsFromWhereTheTargetIsWhenItStarts) {
  engine::Transform* parent = Make("Parent");
  parent->SetLocalPosition({100, 0, 0});
  engine::Transform* child = engine().CreateGameObject("Child", parent)->transform();
  Tween::Move(child, {110, 10, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  child->SetLocalPosition({2, 0, 0});  // moved before the delay ends: the tween starts from here
  StepSeconds(1.0f);
  // The child starts at world x 102, and 0.5 s of the move have passed after the delay: 102 + 8 *
  // 0.5 = 106. A start taken when the tween was created would give 105.
  EXPECT_NEAR(child->position().x, 106, 1e-2f);
  EXPECT_NEAR(child->position().y, 5, 1e-2f);
  // 1.6 s in all, past the end at 1.5 s (0.5 s delay and 1 s move).
  StepSeconds(0.6f);
  EXPECT_EQ(child->position(), (Vector3{110, 10, 0}));
}

TEST_F(TweenTest, ZeroOrNegativeDurationCompletesAtOnce) {
  for (float duration : {0.0f, -1.0f}) {
    engine::Image* bar = engine().CreateGameObject("Bar")->AddComponent<engine::Image>();
    bar->fillAmount = 0.8f;
    int completed = 0;
    // The end value is written before Fill returns, when OnComplete has not been chained on yet,
    // so the callback can only come later; it must have run once by the end of the next step.
    Tween tween = UITween::Fill(bar, 1, duration).OnComplete([&] { ++completed; });
    EXPECT_FLOAT_EQ(bar->fillAmount, 1) << duration;  // before any frame
    Step();
    EXPECT_EQ(completed, 1) << duration;
    EXPECT_FALSE(tween.IsActive());
    // A further frame must not call back again.
    Step();
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(TweenTest, KillByIdStopsOnlyThatId) {
  engine::Transform* a1 = Make("A1");
  engine::Transform* a2 = Make("A2");
  engine::Transform* b = Make("B");
  int calls = 0;
  Tween::MoveLocal(a1, {10, 0, 0}, 1).SetId("tutorialBlock").OnComplete([&] { ++calls; });
  Tween::MoveLocal(a2, {10, 0, 0}, 1).SetId("tutorialBlock").OnComplete([&] { ++calls; });
  Tween::MoveLocal(b, {10, 0, 0}, 1).SetId("other").OnComplete([&] { ++calls; });
  StepSeconds(0.5f);
  EXPECT_TRUE(Tween::IsTweening("tutorialBlock"));
  // Returns how many tweens were stopped; b has another id and is not counted.
  EXPECT_EQ(Tween::Kill("tutorialBlock"), 2);
  EXPECT_FALSE(Tween::IsTweening("tutorialBlock"));
  // One value serves for both, since a1 and a2 had the same move, ease and time when they were
  // stopped.
  const float stoppedAt = a1->localPosition().x;
  StepSeconds(1);
  EXPECT_EQ(a1->localPosition().x, stoppedAt);
  EXPECT_EQ(a2->localPosition().x, stoppedAt);
  EXPECT_EQ(b->localPosition().x, 10);
  EXPECT_EQ(calls, 1);  // only the one that ran to its end
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsBack) {
  engine::Transform* t = Make("T");
  bool done = false;
  // After one step the tween is still in its 1 s delay, so completing it must skip the rest of the
  // delay as well as the 5 s of scaling.
  Tween::Scale(t, {3, 3, 3}, 5).SetId("pop").SetDelay(1).OnComplete([&] { done = true; });
  Step();
  EXPECT_EQ(Tween::Kill("pop", true), 1);
  // Checked with no step in between: the callback runs inside Kill.
  EXPECT_TRUE(done);
  EXPECT_EQ(t->localScale(), (Vector3{3, 3, 3}));
  EXPECT_EQ(Active(), 0u);
}

TEST_F(TweenTest, CompletionsCallBackInTimeThenCreationOrder) {
  std::vector<int> order;
  // Index 4 has no duration and ends first, 1 and 3 end at 0.2 s, and 0 and 2 at 0.5 s. Tweens
  // that end together call back in the order they were made.
  const float durations[] = {0.5f, 0.2f, 0.5f, 0.2f, 0};
  for (int i = 0; i < 5; ++i)
    Tween::MoveLocal(Make("Tweened"), {1, 0, 0}, durations[i]).OnComplete([&, i] { order.push_back(i); });
  StepSeconds(1);
  EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 0, 2}));
}

TEST_F(TweenTest, TargetDestroyedStopsSilently) {
  engine::GameObject* go = engine().CreateGameObject("Doomed");
  engine::FadeGroup* group = go->AddComponent<engine::FadeGroup>();
  bool called = false;
  UITween::Fade(group, 0, 1).OnComplete([&] { called = true; });
  Tween::Scale(go->transform(), {0, 0, 0}, 1).OnComplete([&] { called = true; });
  // This tween writes to a function and not to an object, so the group passed last is what ties
  // its life to the destroyed object.
  Tween::Float(
      0, 1, 1, [](float) {}, group)
      .OnComplete([&] { called = true; });
  // All three tweens are part way through when their object goes.
  StepSeconds(0.3f);
  engine().Destroy(go);
  StepSeconds(1);
  EXPECT_FALSE(called);
  EXPECT_EQ(Active(), 0u);
  EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(TweenTest, ScaledByDefaultUnscaledOnRequest) {
  engine::Transform* scaled = Make("Scaled");
  engine::Transform* unscaled = Make("Unscaled");
  Tween::MoveLocal(scaled, {1, 0, 0}, 1).SetEase(Ease::Linear);
  Tween::MoveLocal(unscaled, {1, 0, 0}, 1).SetEase(Ease::Linear).SetUnscaled();
  // With the time scale at 0 only the unscaled tween moves on.
  engine::Time::SetTimeScale(0);
  StepSeconds(0.5f);
  EXPECT_EQ(scaled->localPosition().x, 0);
  EXPECT_NEAR(unscaled->localPosition().x, 0.5f, 1e-3f);
  engine::Time::SetTimeScale(2);
  StepSeconds(0.25f);
  // 0.25 s at time scale 2 counts as 0.5 s, and the half second spent at scale 0 added nothing.
  EXPECT_NEAR(scaled->localPosition().x, 0.5f, 1e-3f);
}

TEST_F(TweenTest, FloatAndLoops) {
  std::vector<float> seen;
  // Two loops of 0.5 s each: from 0 to 1, then back from 1 to 0, done after 1 s.
  Tween::Float(0, 1, 0.5f, [&](float v) { seen.push_back(v); })
      .SetEase(Ease::Linear)
      .SetLoops(2, engine::LoopType::Yoyo);
  StepSeconds(0.25f);
  EXPECT_NEAR(seen.back(), 0.5f, 1e-3f);
  StepSeconds(0.5f);  // 0.75 s: on the way back
  EXPECT_NEAR(seen.back(), 0.5f, 1e-3f);
  StepSeconds(0.5f);
  EXPECT_EQ(seen.back(), 0);  // an even yoyo ends where it began
  EXPECT_EQ(Active(), 0u);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
  engine::Transform* t = Make("Chain");
  // The callback runs while the manager is advancing its tweens, so starting one on the same
  // target and killing an id that nothing uses must both be allowed at that point.
  Tween::MoveLocal(t, {1, 0, 0}, 0.1f).OnComplete([&] {
    Tween::MoveLocal(t, {2, 0, 0}, 0.1f).SetId("second");
    Tween::Kill("never");
  });
  StepSeconds(0.15f);
  EXPECT_TRUE(Tween::IsTweening("second"));
  // 0.35 s in all, enough for both 0.1 s moves one after the other.
  StepSeconds(0.2f);
  EXPECT_EQ(t->localPosition().x, 2);
}

TEST_F(TweenTest, FadeGroupAlphaReachesChildren) {
  LoadSceneText(R"({"objects":[{"name":"WinPopup","components":[{"type":"FadeGroup","alpha":0}],
    "children":[{"name":"Panel","components":[{"type":"FadeGroup","alpha":0.5}],
      "children":[{"name":"Label"}]},
     {"name":"Own","components":[{"type":"FadeGroup","alpha":0.8,"ignoreParentGroups":true}]}]}]})");
  auto* popup = Find("WinPopup")->GetComponent<engine::FadeGroup>();
  UITween::Fade(popup, 1, 0.5f).SetEase(Ease::Linear);
  StepSeconds(0.25f);
  // The alphas of the groups above are multiplied: WinPopup is at 0.5 halfway through its fade and
  // Panel has 0.5, which gives 0.25. Own ignores its parents and keeps 0.8.
  EXPECT_NEAR(engine::FadeGroup::EffectiveAlpha(Find("Label")), 0.25f, 1e-3f);
  EXPECT_NEAR(engine::FadeGroup::EffectiveAlpha(Find("Own")), 0.8f, 1e-3f);
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(engine::FadeGroup::EffectiveAlpha(Find("Label")), 0.5f);
  EXPECT_FLOAT_EQ(engine::FadeGroup::EffectiveAlpha(Find("WinPopup")), 1);
}

TEST_F(TweenTest, ImageFillTweenAndFilledRect) {
  LoadSceneText(R"({"objects":[{"name":"Bar","components":[
    {"type":"Image","fillMethod":"Horizontal","fillAmount":0.8}]}]})");
  auto* bar = Find("Bar")->GetComponent<engine::Image>();
  UITween::Fill(bar, 1, 1).SetEase(Ease::Linear);
  StepSeconds(0.5f);
  // Halfway from 0.8 to 1.
  EXPECT_NEAR(bar->fillAmount, 0.9f, 1e-3f);
  engine::Vector2 min, max;
  // The filled part is given as a share of the unit square; a horizontal fill grows from x 0 to
  // the fill amount.
  bar->FilledUnitRect(min, max);
  EXPECT_NEAR(max.x, 0.9f, 1e-3f);
  EXPECT_EQ(min.x, 0);
}

}  // namespace

/*
 * Runs the animated and drawn components in scenes loaded from JSON, stepping time by hand. A test
 * loads a scene, fetches the component by its object's name, steps, and then reads state, pose or
 * log. Skeletons and sprite sizes come from shared libraries, so they are registered before the
 * scene that uses them and cleared afterwards. Requests for unknown animations, skeletons or
 * states are expected to be logged and to leave what was playing as it was.
 */
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SkeletonLibrary.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::SkeletonAnimation;

// Registers the skeleton "dog" for each test and clears the library afterwards, since the library
// is shared by the whole process and would otherwise carry it into other tests.
class AnimationTest : public gapfill::test::HeadlessFixture {
 protected:
  AnimationTest() {
    engine::SkeletonData dog;
    dog.name = "dog";
    // The second value is the parent's index: -1 for the root, 0 for the tail, which sits one unit
    // along x from it.
    dog.bones = {{"root", -1, {0, 0}, 0, {1, 1}}, {"tail", 0, {1, 0}, 0, {1, 1}}};
    auto clip = [](std::string name, float duration) {
      engine::SkeletonClip c;
      c.name = std::move(name);
      c.duration = duration;
      // The only timeline turns bone 1, the tail, from 0 to 90 degrees over the clip, so the
      // tail's angle shows how far the clip has run.
      c.timelines = {{1, engine::BoneProperty::Rotation, {{0, 0}, {duration, 90}}}};
      return c;
    };
    dog.animations = {clip("idle", 1), clip("move", 0.5f), clip("lose", 0.4f), clip("win", 1)};
    engine::SkeletonLibrary::Get().Register(std::move(dog));
  }
  ~AnimationTest() override { engine::SkeletonLibrary::Get().Clear(); }

  // The extra text is pasted into the component's JSON right after animationName, so it must begin
  // with a comma, as in ,"timeScale":2.
  SkeletonAnimation* LoadDog(const std::string& extra = "") {
    LoadSceneText(R"({"objects":[{"name":"Dog","components":[{"type":"SkeletonAnimation","skeletonName":"dog",
      "animationName":"idle")" +
                  extra + "}]}]}");
    return Find("Dog")->GetComponent<SkeletonAnimation>();
  }
};

TEST_F(AnimationTest, SkeletonStartsWithItsSceneAnimation) {
  SkeletonAnimation* dog = LoadDog();
  const engine::TrackEntry* e = dog->state().GetCurrent(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->animationName, "idle");
  // The scene text says nothing of looping; a start animation loops by itself.
  EXPECT_TRUE(e->loop);
}

// One SetAnimation call and the names expected on tracks 0 and 1 after it; an empty name means
// nothing plays on that track.
struct SetCase {
  int track;
  const char* name;
  bool loop;
  const char* expectTrack0;
  const char* expectTrack1;
  const char* error;  // empty: none
};

TEST_F(AnimationTest, SetAnimationOnTracks) {
  const SetCase cases[] = {
      {0, "move", true, "move", "", ""},
      {1, "win", false, "idle", "win", ""},
      {0, "jump", true, "idle", "", "Animation not found: jump (skeleton dog)"},
      {1, "jump", false, "idle", "", "Animation not found: jump (skeleton dog)"},
      {-1, "move", true, "idle", "", "SetAnimation: track index must be 0 or more, not -1"},
  };
  for (const SetCase& c : cases) {
    // A dog loaded anew for each case has "idle" back on track 0, so a "move" set by an earlier
    // case does not show in a later one.
    SkeletonAnimation* dog = LoadDog();
    // Drops what loading may have logged, because the whole log is compared below.
    logs.Clear();
    const engine::TrackEntry* e = dog->state().SetAnimation(c.track, c.name, c.loop);
    // A refused call returns null and leaves both tracks alone; an accepted one returns the entry
    // it started.
    EXPECT_EQ(e != nullptr, std::string(c.error).empty()) << c.name;
    if (e) {
      EXPECT_EQ(e->loop, c.loop);
    }
    EXPECT_EQ(dog->state().CurrentName(0), c.expectTrack0) << c.track << " " << c.name;
    EXPECT_EQ(dog->state().CurrentName(1), c.expectTrack1) << c.track << " " << c.name;
    const std::vector<std::string> expected =
        std::string(c.error).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error};
    EXPECT_EQ(logs.Texts(), expected);
  }
}

TEST_F(AnimationTest, UnregisteredSkeletonLogsAndPlaysNothing) {
  LoadSceneText(
      R"({"objects":[{"name":"Ghost","components":[{"type":"SkeletonAnimation","skeletonName":"ghost"}]}]})");
  auto* ghost = Find("Ghost")->GetComponent<SkeletonAnimation>();
  // The component exists even without its skeleton, so the failure shows only as a null entry, a
  // log line and an empty pose.
  EXPECT_EQ(ghost->state().SetAnimation(0, "idle", true), nullptr);
  EXPECT_TRUE(logs.Contains("Skeleton data not found: ghost (cannot set animation idle)"));
  EXPECT_TRUE(ghost->ComputePose().empty());
}

TEST_F(AnimationTest, TimeRunsByTimeScaleAndOneShotsHoldTheirEnd) {
  SkeletonAnimation* dog = LoadDog(R"(,"timeScale":2)");
  dog->state().SetAnimation(0, "lose", false);
  int completions = 0;
  dog->state().onComplete = [&](const engine::TrackEntry& e) { completions += e.animationName == "lose"; };
  // At time scale 2, 0.1 s moves the track 0.2 s, half of the 0.4 s "lose". The next 0.5 s would
  // bring it to 1.2 s, well past the end, yet completion must be told only once.
  StepSeconds(0.1f);
  EXPECT_NEAR(dog->state().GetCurrent(0)->trackTime, 0.2f, 1e-3f);
  EXPECT_FALSE(dog->state().GetCurrent(0)->IsComplete());
  StepSeconds(0.5f);
  EXPECT_TRUE(dog->state().GetCurrent(0)->IsComplete());
  EXPECT_EQ(completions, 1);
  // The tail holds the last key of "lose": 90 degrees.
  const auto& pose = dog->ComputePose();
  // Stops before pose[1] is read if a bone is missing.
  ASSERT_EQ(pose.size(), 2u);
  EXPECT_NEAR(pose[1].RotationDegrees(), 90, 1e-3f);
  EXPECT_NEAR(pose[1].tx, 1, 1e-5f);
}

TEST_F(AnimationTest, AnimatorPlaysListedStates) {
  LoadSceneText(R"({"objects":[{"name":"Bee","components":[{"type":"Animator",
    "states":["BeeIdle","BeeAttack"],"defaultState":"BeeIdle"}]}]})");
  auto* bee = Find("Bee")->GetComponent<engine::Animator>();
  EXPECT_EQ(bee->currentState(), "BeeIdle");
  // Gives BeeIdle some time of its own, so the zero after the switch shows that Play starts the
  // new state's clock again.
  StepSeconds(0.5f);
  bee->Play("BeeAttack");
  EXPECT_EQ(bee->currentState(), "BeeAttack");
  EXPECT_EQ(bee->stateTime(), 0);
  StepSeconds(0.25f);
  bee->Play("BeeAttack");  // already there: goes on
  EXPECT_NEAR(bee->stateTime(), 0.25f, 1e-3f);
  bee->Play("BeeSleep");
  EXPECT_EQ(bee->currentState(), "BeeAttack");
  EXPECT_TRUE(logs.Contains("Animator.Play: state 'BeeSleep' not found on Bee"));
}

TEST_F(AnimationTest, ParticlesBurstFlyAndDie) {
  // With no steady rate, the burst alone sets the count at 30. Emission ends after 0.2 s and the
  // particles after 0.5 s, so the checks at 0.25 s and 0.55 s fall on either side of the
  // particles' end.
  LoadSceneText(R"({"objects":[{"name":"Boom","position":[2,3,10],"components":[{"type":"ParticleSystem",
    "burstCount":30,"rateOverTime":0,"startLifetime":0.5,"duration":0.2,"gravity":9.8}]}]})");
  auto* boom = Find("Boom")->GetComponent<engine::ParticleSystem>();
  EXPECT_FALSE(boom->isPlaying());
  boom->Play();
  EXPECT_TRUE(boom->isPlaying());
  // The burst comes out in Play itself, before any step, with the particles still at the emitter's
  // x and y.
  EXPECT_EQ(boom->particleCount(), 30u);
  EXPECT_EQ(boom->particles()[0].position, (engine::Vector2{2, 3}));
  StepSeconds(0.25f);
  EXPECT_FALSE(boom->isEmitting());
  EXPECT_TRUE(boom->isPlaying());  // its particles still fly
  EXPECT_NE(boom->particles()[0].position, (engine::Vector2{2, 3}));
  StepSeconds(0.3f);
  EXPECT_EQ(boom->particleCount(), 0u);
  EXPECT_FALSE(boom->isPlaying());
}

TEST_F(AnimationTest, SpriteSizeComesFromTheLibraryUnlessSet) {
  engine::SpriteInfo house;
  house.pixelSize = {256, 128};
  house.pixelsPerUnit = 128;
  engine::SpriteLibrary::Get().Register("house", house);
  LoadSceneText(
      R"({"objects":[{"name":"House","scale":[2,2,1],"components":[{"type":"SpriteRenderer","sprite":"house"}]},
    {"name":"Sized","components":[{"type":"SpriteRenderer","sprite":"house","size":[1,3]}]},
    {"name":"Unknown","components":[{"type":"SpriteRenderer","sprite":"nothing"}]}]})");
  // 256 / 128 by 128 / 128 pixels per unit gives 2 by 1. The object's scale is left out here and
  // enters only in WorldBounds.
  EXPECT_EQ(Find("House")->GetComponent<engine::SpriteRenderer>()->LocalSize(), (engine::Vector2{2, 1}));
  EXPECT_EQ(Find("Sized")->GetComponent<engine::SpriteRenderer>()->LocalSize(), (engine::Vector2{1, 3}));
  // A sprite the library does not know has no size.
  EXPECT_EQ(Find("Unknown")->GetComponent<engine::SpriteRenderer>()->LocalSize(), (engine::Vector2{0, 0}));
  engine::Vector2 min, max;
  Find("House")->GetComponent<engine::SpriteRenderer>()->WorldBounds(min, max);
  // Scaled by 2 the house is 4 by 2 and centred on its object at the origin, so it reaches from
  // (-2, -1) to (2, 1).
  EXPECT_EQ(min, (engine::Vector2{-2, -1}));
  EXPECT_EQ(max, (engine::Vector2{2, 1}));
  // The fixture clears only skeletons, so the sprite is cleared here. An ASSERT added above would
  // return before this line and leave "house" registered.
  engine::SpriteLibrary::Get().Clear();
}

}  // namespace

/*
 * Checks when coroutines resume, how they are stopped and where they fall within a frame. Small
 * components write notes tagged with the current frame number into a list owned by the fixture,
 * and the tests step frames by hand and compare that list. Starting a coroutine runs it at once up
 * to its first wait; after that it moves on only while frames are stepped.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/sched/MainThreadDispatcher.h"
#include "engine/tween/TweenManager.h"
#include "support/HeadlessFixture.h"
#include "engine/sched/Routine.h"

namespace {

// Points at the running fixture's list, or is null outside a test, in which case notes are
// dropped.
std::vector<std::string>* trace = nullptr;
void Note(std::string s) {
  if (trace) trace->push_back(std::move(s) + "@" + std::to_string(engine::Time::frameCount()));
}

class Runner : public engine::Component {
  GF_COMPONENT(Runner)
 public:
  template <class V>
  void Fields(V&) {}
  bool flag = false;

  // Passes through the kinds of wait one after another, so a single run shows in which frame each
  // of them lets go.
  engine::Routine Waits() {
    Note("begin");
    co_await engine::NextFrame{};
    Note("next");
    co_await engine::WaitForEndOfFrame{};
    Note("eof");
    co_await engine::WaitForSeconds{0.5f};
    Note("seconds");
    co_await engine::WaitUntil{[this] { return flag; }};
    Note("until");
    // Awaiting another routine starts it at once and resumes here in the same frame in which it
    // ends.
    co_await Child();
    Note("after child");
  }
  engine::Routine Child() {
    Note("child");
    co_await engine::NextFrame{};
    Note("child end");
  }
  // Has no end of its own, so it runs until something stops it.
  engine::Routine Forever() {
    for (;;) {
      Note("tick");
      co_await engine::NextFrame{};
    }
  }
  engine::Routine Realtime() {
    co_await engine::WaitForSecondsRealtime{0.1f};
    Note("real");
  }
  engine::Routine GameTime() {
    co_await engine::WaitForSeconds{0.1f};
    Note("game");
  }
  engine::Routine Throws() {
    // The wait puts the exception inside a later frame rather than inside the call that starts the
    // routine.
    co_await engine::NextFrame{};
    throw std::runtime_error("boom");
  }
};
GF_COMPONENT_FIELDS(Runner)

class RoutineTest : public gapfill::test::HeadlessFixture {
 protected:
  RoutineTest() {
    // The type must be registered before the scene text that names it is loaded.
    engine::ComponentRegistry::Get().Register<Runner>();
    trace = &notes;
    LoadSceneText(R"({"objects":[{"name":"R","components":[{"type":"Runner"}]}]})");
    runner = Find("R")->GetComponent<Runner>();
  }
  // The list is destroyed before the base fixture is, so the pointer is cleared first and a late
  // note cannot reach a dead list.
  ~RoutineTest() override { trace = nullptr; }
  std::vector<std::string> notes;
  Runner* runner;
};

TEST_F(RoutineTest, EachWaitResumesWhenItShould) {
  runner->StartCoroutine(runner->Waits());
  EXPECT_EQ(notes, (std::vector<std::string>{"begin@0"}));
  Step(1, 0.1f);  // frame 1
  Step(1, 0.1f);  // frame 2
  // Both notes fall in frame 1: once resumed, the routine reaches its end-of-frame wait early
  // enough to be served in that same frame.
  EXPECT_EQ(notes, (std::vector<std::string>{"begin@0", "next@1", "eof@1"}));
  Step(5, 0.1f);  // game time reaches 0.6 s after 0.1 s: the wait began at 0.1
  EXPECT_EQ(notes.back(), "seconds@6");
  Step(3, 0.1f);
  EXPECT_EQ(notes.back(), "seconds@6");
  // The condition is looked at again in later frames. It was false up to frame 10, so the wait
  // ends in frame 11, and the child begins in that frame too.
  runner->flag = true;
  Step(1, 0.1f);
  EXPECT_EQ(notes.back(), "child@11");
  EXPECT_EQ(notes[notes.size() - 2], "until@11");
  Step(1, 0.1f);
  EXPECT_EQ(notes.back(), "after child@12");
  EXPECT_EQ(engine().routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StoppedByHandleByInactiveObjectAndByDestroy) {
  auto h = runner->StartCoroutine(runner->Forever());
  Step(2);
  runner->StopCoroutine(h);
  Step(2);
  EXPECT_EQ(std::count(notes.begin(), notes.end(), "tick@2"), 1);
  // The three notes are the tick at the start and those of frames 1 and 2; stopping by handle
  // prevents any more.
  EXPECT_EQ(notes.size(), 3u);

  runner->StartCoroutine(runner->Forever());
  runner->Invoke([] { Note("invoked"); }, 0.5f);
  // Going inactive drops both the routine and the pending call, and becoming active again does not
  // bring them back.
  runner->gameObject()->SetActive(false);
  runner->gameObject()->SetActive(true);
  Step(60);
  EXPECT_EQ(notes.size(), 4u);  // one tick at start, none after going inactive, no invoke
  EXPECT_EQ(engine().routines().RunningCount(), 0u);

  runner->StartCoroutine(runner->Forever());
  engine().Destroy(runner->gameObject());
  Step(3);
  EXPECT_EQ(engine().routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, TimeScaleHoldsGameWaitsButNotRealtimeOnes) {
  runner->StartCoroutine(runner->Realtime());
  runner->StartCoroutine(runner->GameTime());
  runner->Invoke([] { Note("invoked"); }, 0.05f);
  engine::Time::SetTimeScale(0);  // the game's pause
  Step(10, 0.02f);
  // Only the realtime wait ends while the time scale is 0; the game-time wait and the delayed call
  // make no progress.
  EXPECT_EQ(notes, (std::vector<std::string>{"real@6"}));
  engine::Time::SetTimeScale(1);
  Step(3, 0.02f);
  // The call was due after 0.05 s of game time. Three frames of 0.02 s give 0.06 s, so it fires in
  // frame 13.
  EXPECT_EQ(notes.back(), "invoked@13");
  // At half speed the rest of the 0.1 s wait (0.04 s) takes four frames of
  // 0.02 s, not two.
  engine::Time::SetTimeScale(0.5f);
  Step(3, 0.02f);
  EXPECT_EQ(notes.back(), "invoked@13");
  Step(3, 0.02f);
  // The frame number is left out of the comparison, so only the end of the wait within these six
  // frames is required.
  EXPECT_EQ(notes.back().rfind("game@", 0), 0u) << notes.back();
}

TEST_F(RoutineTest, AFailingRoutineLogsAndEnds) {
  runner->StartCoroutine(runner->Throws());
  Step(2);
  // The exception must not escape from the frame step; it becomes a log line and the routine is
  // removed.
  EXPECT_TRUE(logs.Contains("Routine failed: boom"));
  EXPECT_EQ(engine().routines().RunningCount(), 0u);
}

// The frame runs its phases in the designed order; each phase leaves a mark.
class PhaseProbe : public engine::Component {
  GF_COMPONENT(PhaseProbe)
 public:
  template <class V>
  void Fields(V&) {}
  void Start() override {
    Note("start");
    StartCoroutine(Frames());
    StartCoroutine(Ends());
  }
  void Update() override {
    Note("update");
    // One frame queues a delayed call, a dispatched call and the object's own destruction, so the
    // notes show the order in which the frame gets to them.
    if (engine::Time::frameCount() == 2) {
      Invoke([] { Note("delayed"); }, 0);
      engine::MainThreadDispatcher::Current().Post([] { Note("dispatched"); });
      engine::Engine::Current()->Destroy(gameObject());
    }
  }
  void OnDestroy() override { Note("destroyed"); }
  engine::Routine Frames() {
    for (;;) {
      co_await engine::NextFrame{};
      Note("routine");
    }
  }
  engine::Routine Ends() {
    for (;;) {
      co_await engine::WaitForEndOfFrame{};
      Note("end of frame");
    }
  }
};
GF_COMPONENT_FIELDS(PhaseProbe)

TEST_F(RoutineTest, FramePhasesRunInDesignOrder) {
  engine::ComponentRegistry::Get().Register<PhaseProbe>();
  LoadSceneText(R"({"objects":[{"name":"P","components":[{"type":"PhaseProbe"}]}]})");
  // The object is destroyed at the end of frame 2, so the third frame must add nothing.
  // Destruction is deferred: the routine, the delayed call and the end-of-frame wait still run in
  // frame 2 after it was asked for.
  Step(3);
  EXPECT_EQ(notes, (std::vector<std::string>{"start@1", "update@1", "end of frame@1", "update@2", "routine@2",
                                             "delayed@2", "end of frame@2", "destroyed@2", "dispatched@2"}));
}

}  // namespace

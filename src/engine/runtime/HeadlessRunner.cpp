/*
 * Drives the engine frame by frame: Run opens the first scene, then repeats StepFrame until it
 * returns false, and turns the outcome into an exit code.
 */
#include "engine/runtime/HeadlessRunner.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneError.h"
#include "engine/platform/StopSignal.h"

namespace engine {

HeadlessRunner::HeadlessRunner(Engine& engine, HeadlessOptions options)
    : engine_(engine), options_(std::move(options)) {}

bool HeadlessRunner::OpenFirstScene() {
  try {
    engine_.LoadSceneNow(options_.scene);
    return true;
  } catch (const SceneError& e) {
    Log::Error(e.what());
    return false;
  }
}

bool HeadlessRunner::StepFrame(float dt) {
  // The small tolerance absorbs rounding in the summed steps, which could otherwise add one frame
  // past the limit.
  if (engine_.quitRequested() || StopSignal::Received() || Time::unscaledTime() >= options_.seconds - 1e-6)
    return false;
  if (options_.script) {
    try {
      // Runs before Frame so that the input queued here is there for that frame.
      options_.script->BeforeFrame(engine_);
    } catch (const ScriptError& e) {
      Log::Error(e.what());
      failed_ = true;
      return false;
    }
    if (options_.script->quitRequested()) return false;
  }
  engine_.Frame(dt);
  ++frames_;
  return true;
}

int HeadlessRunner::Run() {
  if (!OpenFirstScene()) return 1;
  while (StepFrame()) {
  }
  return failed_ ? 1 : 0;
}

}  // namespace engine

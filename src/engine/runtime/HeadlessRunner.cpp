/*
 * Plays a game to its end from the outside: Run opens the first scene, then calls StepFrame until
 * it returns false. Each step checks the ending conditions, lets the script queue its input, runs
 * the frame and then saves the pictures asked for. A failure is logged where it happens; those
 * after the scene has opened also set the flag that makes Run return 1.
 */
#include "engine/runtime/HeadlessRunner.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneError.h"
#include "engine/platform/StopSignal.h"
#include "engine/render/RenderBackend.h"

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
  // The slack absorbs rounding in the summed steps: at 29.9999995 of 30 seconds the run ends
  // instead of taking one more frame.
  if (engine_.quitRequested() || StopSignal::Received() || Time::unscaledTime() >= options_.seconds - 1e-6)
    return false;
  if (options_.script) {
    try {
      options_.script->BeforeFrame(engine_);
    } catch (const ScriptError& e) {
      Log::Error(e.what());
      failed_ = true;
      return false;
    }
    // A quit step ends the run before the frame it was read for, so that frame is neither run nor
    // counted.
    if (options_.script->quitRequested()) return false;
  }
  engine_.Frame(dt);
  ++frames_;
  if (options_.script)
    for (const std::string& path : options_.script->TakeScreenshots())
      if (!engine_.renderer().SaveScreenshot(path)) {
        Log::Error("The script's screenshot could not be saved to " + path +
                   (Application::headless ? ": a run without the window draws no picture" : ""));
        failed_ = true;
        return false;
      }
  return true;
}

int HeadlessRunner::Run() {
  if (!OpenFirstScene()) return 1;
  while (StepFrame()) {
  }
  return failed_ ? 1 : 0;
}

}  // namespace engine

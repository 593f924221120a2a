#include "engine/runtime/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>
#include <utility>

#include "engine/core/Application.h"
#include "engine/runtime/Engine.h"
#include "engine/platform/FrameCosts.h"
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/platform/SdlWindow.h"
#include "engine/core/Time.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {

WindowRunner::WindowRunner(Engine& engine, SdlWindow& window, WindowRunOptions options)
    : engine_(engine), window_(window), options_(std::move(options)) {}

WindowRunner::~WindowRunner() = default;

int WindowRunner::Run() {
  if (!Start()) return 1;
#ifdef __EMSCRIPTEN__
  RunInBrowser();  // the browser calls Frame from here on; this does not return
#endif
  while (Frame()) {
  }
  return Finish();
}

bool WindowRunner::Start() {
  HeadlessOptions stepping;
  stepping.scene = options_.scene;
  // Without a set length the stepper gets an infinite one, so game time does not end the run.
  stepping.seconds = options_.seconds.value_or(std::numeric_limits<double>::infinity());
  stepping.dt = options_.dt;
  stepping.script = std::move(options_.script);
  stepper_ = std::make_unique<HeadlessRunner>(engine_, std::move(stepping));
  if (!stepper_->OpenFirstScene()) return false;

  window_.onFocus = [this](bool focused) { SetFocus(focused); };
  window_.onTextInput = [this](const std::string& utf8) { engine_.ui().QueueText(utf8); };
  window_.onKeyDown = [this](SDL_Keycode key) {
    if (key == SDLK_BACKSPACE) engine_.ui().QueueKey(UIKey::Backspace);
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) engine_.ui().QueueKey(UIKey::Return);
    if (key == SDLK_ESCAPE && escape_) escape_();
  };
  screenshot_ = !options_.screenshotPath.empty();
  last_ = Clock::now();
  return true;
}

void WindowRunner::SetFocus(bool focused) {
  if (onFocus_) onFocus_(focused);
}

bool WindowRunner::Frame() {
  const auto frameStart = Clock::now();
  if (const bool wanted = engine_.ui().wantsTextInput(); wanted != textInput_) {
    textInput_ = wanted;
    wanted ? SDL_StartTextInput() : SDL_StopTextInput();
  }
  window_.PumpEvents(engine_);
  if (window_.closeRequested()) return false;
  const int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
  // A screenshot run is reproducible: fixed steps. Play measures real time,
  // with a cap so a stall does not throw the game forward.
  float dt = options_.dt;
  if (!screenshot_) {
    dt = first_ ? 1.0f / static_cast<float>(fps)
                : std::min(0.1f, std::chrono::duration<float>(frameStart - last_).count());
  }
  last_ = frameStart;
  if (!stepper_->StepFrame(dt)) return false;
  if (screenshot_ && Time::unscaledTime() >= options_.seconds.value_or(0) - 1e-6) {
    saved_ = engine_.renderer().SaveScreenshot(options_.screenshotPath);
    screenshotTaken_ = true;
    return false;
  }
  // A frame that changed nothing is not shown again: on a phone's GPU that
  // is a frame neither drawn nor presented.
  if (first_ || engine_.renderer().FrameChanged()) window_.Present();
  if (first_) {
    Log::Info("First frame presented");
#ifndef __EMSCRIPTEN__  // a page shows the frame once its call has returned: the next call starts the work
    if (afterFirstFrame_) std::exchange(afterFirstFrame_, nullptr)();
#endif
  }
  if (const Scene* scene = engine_.activeScene(); scene && !first_)
    costs_.Add(scene->name(), std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
  first_ = false;
#ifndef __EMSCRIPTEN__  // the browser paces the frames itself
  if (!screenshot_) std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / fps));
#endif
  return true;
}

int WindowRunner::Finish() {
  if (screenshotTaken_ && !saved_) return 1;  // the back end said why
  costs_.Report();
  if (stepper_->failed()) return 1;
  // A failed save has returned above, so this catches a run that ended before its picture was due.
  if (screenshot_ && !saved_) {
    Log::Error("The run ended before the screenshot was taken: nothing saved to " + options_.screenshotPath);
    return 1;
  }
  return 0;
}

}  // namespace engine

#include "engine/runtime/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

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

int WindowRunner::Run() {
  using Clock = std::chrono::steady_clock;
  HeadlessOptions stepping;
  stepping.scene = options_.scene;
  stepping.seconds = options_.seconds.value_or(std::numeric_limits<double>::infinity());
  stepping.dt = options_.dt;
  stepping.script = std::move(options_.script);
  HeadlessRunner stepper(engine_, std::move(stepping));
  if (!stepper.OpenFirstScene()) return 1;

  window_.onFocus = [this](bool focused) {
    if (pauseAudio_) pauseAudio_(!focused);
  };
  window_.onTextInput = [this](const std::string& utf8) { engine_.ui().QueueText(utf8); };
  window_.onKeyDown = [this](SDL_Keycode key) {
    if (key == SDLK_BACKSPACE) engine_.ui().QueueKey(UIKey::Backspace);
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) engine_.ui().QueueKey(UIKey::Return);
    if (key == SDLK_ESCAPE && escape_) escape_();
  };
  const bool screenshot = !options_.screenshotPath.empty();
  const double seconds = options_.seconds.value_or(0);
  auto last = Clock::now();
  bool first = true;
  bool saved = false;
  FrameCosts costs;
  while (true) {
    const auto frameStart = Clock::now();
    if (const bool wanted = engine_.ui().wantsTextInput(); wanted != textInput_) {
      textInput_ = wanted;
      wanted ? SDL_StartTextInput() : SDL_StopTextInput();
    }
    window_.PumpEvents(engine_);
    if (window_.closeRequested()) break;
    const int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
    // A screenshot run is reproducible: fixed steps. Play measures real time,
    // with a cap so a stall does not throw the game forward.
    float dt = options_.dt;
    if (!screenshot) {
      dt = first ? 1.0f / static_cast<float>(fps)
                 : std::min(0.1f, std::chrono::duration<float>(frameStart - last).count());
    }
    last = frameStart;
    if (!stepper.StepFrame(dt)) break;
    if (screenshot && Time::unscaledTime() >= seconds - 1e-6) {
      saved = engine_.renderer().SaveScreenshot(options_.screenshotPath);
      if (!saved) return 1;
      break;
    }
    window_.Present();
    if (first) Log::Info("First frame presented");
    if (const Scene* scene = engine_.activeScene(); scene && !first)
      costs.Add(scene->name(), std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
    first = false;
    if (!screenshot) std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / fps));
  }
  costs.Report();
  if (stepper.failed()) return 1;
  if (screenshot && !saved) {
    Log::Error("The run ended before the screenshot was taken: nothing saved to " + options_.screenshotPath);
    return 1;
  }
  return 0;
}

}  // namespace engine

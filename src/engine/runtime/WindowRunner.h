// Runs the engine in the window: pumps events, steps a frame, draws, presents
// and paces to the target frame rate. Typed text and the edit keys go to the
// focused input field; text input is on only while one has the focus. A screenshot run steps at a fixed rate
// as fast as it can and saves the picture once its game time is up.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/FrameCosts.h"
#include "engine/runtime/InputScript.h"

namespace engine {

class Engine;
class SdlWindow;
class AudioBackend;
class HeadlessRunner;

struct WindowRunOptions {
  std::string scene = "Initial";
  std::optional<double> seconds;  // none: until the window is closed
  float dt = 1.0f / 60;           // the step of a screenshot run
  std::string screenshotPath;
  std::optional<InputScript> script;
};

class WindowRunner {
 public:
  WindowRunner(Engine& engine, SdlWindow& window, WindowRunOptions options);
  ~WindowRunner();
  // 0 on a normal end, 1 when the first scene does not load, the script fails
  // or the screenshot cannot be saved. In the browser the page goes on calling
  // the frames after this returns to it, and the run ends with the page.
  int Run();
  // What the app does as the window (or the page's tab) gains or loses the
  // player's attention: the sound pauses, the waiting events go out.
  void SetOnFocus(std::function<void(bool focused)> onFocus) { onFocus_ = std::move(onFocus); }
  // What Escape does (the game opens and closes its settings).
  void SetEscape(std::function<void()> escape) { escape_ = std::move(escape); }
  // Work the first frame does not need, started once that frame is shown so
  // that it does not slow the window's opening or the first frame (in a page,
  // at the start of the first frame's call after the player first touched
  // the page: the browser lets no sound start before).
  void SetAfterFirstFrame(std::function<void()> then) { afterFirstFrame_ = std::move(then); }

 private:
  using Clock = std::chrono::steady_clock;
  // Opens the first scene; false when it does not load.
  bool Start();
  // One frame; false once the run is over.
  bool Frame();
  // The exit code, once the frames are over.
  int Finish();
  // The window gained or lost the player's attention.
  void SetFocus(bool focused);
#ifdef __EMSCRIPTEN__
  // Hands the frames to the browser's animation frames (BrowserWindowRunner.cpp).
  [[noreturn]] void RunInBrowser();
#endif
  Engine& engine_;
  SdlWindow& window_;
  WindowRunOptions options_;
  std::function<void(bool)> onFocus_;
  std::function<void()> escape_;
  std::function<void()> afterFirstFrame_;
  bool textInput_ = true;  // SDL starts with text input on
  std::unique_ptr<HeadlessRunner> stepper_;
  bool screenshot_ = false;
  bool first_ = true;
#ifdef __EMSCRIPTEN__
  bool firstTold_ = false;  // the page told of the first frame
#endif
  bool screenshotTaken_ = false;
  bool saved_ = false;
  Clock::time_point last_;
  FrameCosts costs_;
};

}  // namespace engine

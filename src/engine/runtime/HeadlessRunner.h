// Runs the engine without a window: frames at a fixed step, as fast as the
// machine allows, until the game time is used up, the script quits or the
// app quits. Real time advances with the step, so runs replay exactly.
#pragma once
#include <optional>
#include <string>

#include "engine/runtime/InputScript.h"

namespace engine {

class Engine;

struct HeadlessOptions {
  double seconds = 30;
  float dt = 1.0f / 60;
  std::string scene = "Initial";
  std::optional<InputScript> script;
};

class HeadlessRunner {
 public:
  HeadlessRunner(Engine& engine, HeadlessOptions options);
  // 0 on a normal end; 1 when the first scene does not load or the script
  // fails (the message is logged as an error).
  int Run();
  // Opens the first scene; false (with the error logged) when it does not load.
  bool OpenFirstScene();
  // Steps one frame, feeding the script; false once the run should end.
  bool StepFrame() { return StepFrame(options_.dt); }
  // The same with a step of the caller's choosing (the window measures its own).
  bool StepFrame(float dt);
  bool failed() const { return failed_; }
  int64_t framesRun() const { return frames_; }

 private:
  Engine& engine_;
  HeadlessOptions options_;
  int64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace engine

// Plays a headless run from outside the frame loop, as a player would from the
// other side of the screen: it is told when the run begins and after every
// frame, queues pointer input, and ends the run.
#pragma once

namespace engine {
class Engine;
}

class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  // Before the first scene opens; the store and the outside services are up.
  virtual void Begin(engine::Engine& engine) = 0;
  // After each frame; false ends the run.
  virtual bool AfterFrame(engine::Engine& engine) = 0;
  // The run's exit code once it has ended.
  virtual int ExitCode() const = 0;
};

// Process-wide settings the game asks of the platform.
#pragma once

namespace engine {

struct Application {
  // Frames per second the window front end paces itself to; -1 leaves it to
  // the platform default (60). Headless runs step at their fixed rate.
  static inline int targetFrameRate = -1;
  // True while a headless runner steps the frames: their clocks run far ahead
  // of the wall clock, so what waits for the outside world waits in real time.
  static inline bool headless = false;
};

}  // namespace engine

// Settings of the run the game asks of the platform.
#pragma once
#include "engine/core/RunState.h"

namespace engine {

struct Application {
  // Frames per second the window front end paces itself to; -1 leaves it to
  // the platform default (60). Headless runs step at their fixed rate.
  static inline const RunValue<int> targetFrameRate{-1};
  // True while a headless runner steps the frames: their clocks run far ahead
  // of the wall clock, so what waits for the outside world waits in real time.
  static inline const RunValue<bool> headless{false};
};

}  // namespace engine

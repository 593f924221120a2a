// Process-wide settings the game asks of the platform.
#pragma once

namespace engine {

struct Application {
  // Frames per second the window front end paces itself to; -1 leaves it to
  // the platform default (60). Headless runs step at their fixed rate.
  static inline int targetFrameRate = -1;
};

}  // namespace engine

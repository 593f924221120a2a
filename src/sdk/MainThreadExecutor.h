// Runs an action on the engine's main thread at the next frame, from any
// thread: how ad handlers hand their work back to the game.
#pragma once
#include <functional>

#include "engine/sched/MainThreadDispatcher.h"

namespace sdk {

class MainThreadExecutor {
 public:
  static void ExecuteInUpdate(std::function<void()> action) {
    engine::MainThreadDispatcher::Current().Post(std::move(action));
  }
};

}  // namespace sdk

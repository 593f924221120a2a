#include "engine/core/Time.h"

#include "engine/core/RunState.h"

namespace engine {

Time* Time::current_ = nullptr;

Time& Time::Get() {
  if (current_) return *current_;
  // Outside a running engine (plain unit tests of value types) the clocks read
  // as a fresh engine's, the run's own.
  static const RunValue<Time> idle;
  return idle.get();
}

void Time::Advance(float unscaledDt) {
  if (unscaledDt < 0) unscaledDt = 0;
  unscaledDeltaTime_ = unscaledDt;
  deltaTime_ = unscaledDt * timeScale_;
  unscaledTime_ += unscaledDt;
  realtime_ += unscaledDt;
  time_ += deltaTime_;
  ++frameCount_;
}

}  // namespace engine

#include "engine/core/Time.h"

namespace engine {

Time* Time::current_ = nullptr;

Time& Time::Get() {
  // Outside a running engine (plain unit tests of value types) the clocks read
  // as a fresh engine's.
  static Time idle;
  return current_ ? *current_ : idle;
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

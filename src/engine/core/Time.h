// The frame clocks. Game code reads them through the static accessors; the
// engine that is running owns the values and advances them once per frame.
#pragma once
#include <cstdint>

namespace engine {

class Time {
 public:
  static float deltaTime() { return Get().deltaTime_; }
  static float unscaledDeltaTime() { return Get().unscaledDeltaTime_; }
  static float time() { return static_cast<float>(Get().time_); }
  static double timeAsDouble() { return Get().time_; }
  static float unscaledTime() { return static_cast<float>(Get().unscaledTime_); }
  static float realtimeSinceStartup() { return static_cast<float>(Get().realtime_); }
  static double realtimeAsDouble() { return Get().realtime_; }
  static float timeScale() { return Get().timeScale_; }
  static void SetTimeScale(float s) { Get().timeScale_ = s < 0 ? 0 : s; }
  static int64_t frameCount() { return Get().frameCount_; }

  // Advances every clock by one frame of `unscaledDt` seconds. Real time moves
  // with the step too, so a headless run at a fixed step is reproducible.
  void Advance(float unscaledDt);
  static Time& Get();
  static void SetCurrent(Time* t) { current_ = t; }

 private:
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  double time_ = 0, unscaledTime_ = 0, realtime_ = 0;
  int64_t frameCount_ = 0;
  static Time* current_;
};

}  // namespace engine

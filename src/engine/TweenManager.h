// Runs the tweens (move, scale, fade, fill amount) once per frame.
#pragma once

namespace engine {

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  static TweenManager* Current();
  void Update();
};

}  // namespace engine

// The primary pointer (mouse or one touch): pressed this frame, held, released
// this frame, and its screen position in pixels (origin bottom left, y up).
// Back ends and scripts queue events between frames; each frame applies them
// up to the first change of the button, so a press and a release queued
// together still show as two frames.
#pragma once
#include <deque>

#include "engine/core/Math.h"

namespace engine {

class Input {
 public:
  static bool GetMouseButtonDown(int button = 0);
  static bool GetMouseButton(int button = 0);
  static bool GetMouseButtonUp(int button = 0);
  static Vector3 mousePosition();

  void QueueMove(Vector2 screen);
  void QueuePress(Vector2 screen);
  void QueueRelease(Vector2 screen);
  void BeginFrame();
  bool pressedThisFrame() const { return down_; }
  bool held() const { return held_; }
  bool releasedThisFrame() const { return up_; }
  Vector2 position() const { return position_; }

 private:
  enum class Kind { Move, Press, Release };
  struct Event {
    Kind kind;
    Vector2 screen;
  };
  std::deque<Event> queue_;
  bool down_ = false, held_ = false, up_ = false;
  Vector2 position_{};
};

// The design screen in pixels (portrait phone); window back ends scale it.
struct Screen {
  static int width();
  static int height();
  static void SetSize(int w, int h);
};

}  // namespace engine

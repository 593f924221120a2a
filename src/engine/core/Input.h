// The primary pointer (mouse or one touch): pressed this frame, held, released
// this frame, and its screen position in pixels (origin bottom left, y up).
// Back ends and scripts queue events between frames; each frame applies them
// up to the first change of the button, so a press and a release queued
// together still show as two frames. Whatever queues a pointer event (the
// window, a script, a driver) goes through the one filter, so what sits over
// the game (a full-screen ad) takes the pointer from all of them alike.
#pragma once
#include <deque>
#include <functional>

#include "engine/core/Math.h"

namespace engine {

class Input {
 public:
  static bool GetMouseButtonDown(int button = 0);
  static bool GetMouseButton(int button = 0);
  static bool GetMouseButtonUp(int button = 0);
  static Vector3 mousePosition();

  enum class PointerPhase { Press, Move, Release };
  // Sees every queued pointer event first; true keeps it from the game.
  using Filter = std::function<bool(PointerPhase phase, Vector2 screen)>;
  void SetFilter(Filter filter) { filter_ = std::move(filter); }

  void QueueMove(Vector2 screen);
  void QueuePress(Vector2 screen);
  void QueueRelease(Vector2 screen);
  void BeginFrame();
  bool pressedThisFrame() const { return down_; }
  bool held() const { return held_; }
  bool releasedThisFrame() const { return up_; }
  Vector2 position() const { return position_; }

 private:
  using Kind = PointerPhase;
  struct Event {
    Kind kind;
    Vector2 screen;
  };
  void Queue(Kind kind, Vector2 screen);
  std::deque<Event> queue_;
  Filter filter_;
  bool down_ = false, held_ = false, up_ = false;
  Vector2 position_{};
};

// The design screen in pixels (portrait phone); window back ends scale it.
// A size set here holds for the current run.
struct Screen {
  static int width();
  static int height();
  static void SetSize(int w, int h);
};

}  // namespace engine

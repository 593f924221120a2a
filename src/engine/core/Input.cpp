#include "engine/core/Input.h"

#include "engine/core/RunState.h"
#include "engine/core/World.h"

namespace engine {
namespace {
struct ScreenSize {
  int width = 1080, height = 1920;
};
// The run's: a test that draws at another size leaves the next at the design size.
ScreenSize& Size() {
  static const RunValue<ScreenSize> size;
  return size.get();
}
const Input& Current() {
  static Input idle;
  return World::Current() ? World::Current()->input() : idle;
}
}  // namespace

int Screen::width() { return Size().width; }
int Screen::height() { return Size().height; }
void Screen::SetSize(int w, int h) {
  if (w > 0 && h > 0) Size() = {w, h};
}

bool Input::GetMouseButtonDown(int button) { return button == 0 && Current().down_; }
bool Input::GetMouseButton(int button) { return button == 0 && Current().held_; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && Current().up_; }
Vector3 Input::mousePosition() {
  auto p = Current().position_;
  return {p.x, p.y, 0};
}

void Input::Queue(Kind kind, Vector2 screen) {
  if (filter_ && filter_(kind, screen)) return;
  queue_.push_back({kind, screen});
}
void Input::QueueMove(Vector2 screen) { Queue(Kind::Move, screen); }
void Input::QueuePress(Vector2 screen) { Queue(Kind::Press, screen); }
void Input::QueueRelease(Vector2 screen) { Queue(Kind::Release, screen); }

void Input::BeginFrame() {
  // Each change of the button gets a frame of its own at its own point, so a
  // whole gesture queued during one stalled frame plays out as it was made:
  // the moves after a press wait for the next frame (the press is tested
  // where it was made), and a release waits for a frame after the moves
  // before it (the drag sees its last point while the button is held).
  down_ = up_ = false;
  bool moved = false;
  while (!queue_.empty() && !down_ && !up_) {
    const Event e = queue_.front();
    const bool press = e.kind == Kind::Press && !held_;
    const bool release = e.kind == Kind::Release && held_;
    if (release && moved) break;
    if (press) down_ = held_ = true;
    if (release) {
      up_ = true;
      held_ = false;
    }
    // A press while held or a release while up is only a move.
    moved = moved || (!press && !release);
    position_ = e.screen;
    queue_.pop_front();
  }
}

}  // namespace engine

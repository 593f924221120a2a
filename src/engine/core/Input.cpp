#include "engine/core/Input.h"

#include "engine/core/World.h"

namespace engine {
namespace {
int screenWidth = 1080;
int screenHeight = 1920;
const Input& Current() {
  static Input idle;
  return World::Current() ? World::Current()->input() : idle;
}
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::SetSize(int w, int h) {
  if (w > 0 && h > 0) {
    screenWidth = w;
    screenHeight = h;
  }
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
  down_ = up_ = false;
  while (!queue_.empty()) {
    Event e = queue_.front();
    if (e.kind == Kind::Press) {
      if (held_) {  // already down: just a move
        position_ = e.screen;
        queue_.pop_front();
        continue;
      }
      if (down_ || up_) break;  // one change of the button per frame
      down_ = held_ = true;
    } else if (e.kind == Kind::Release) {
      if (!held_) {
        position_ = e.screen;
        queue_.pop_front();
        continue;
      }
      if (down_ || up_) break;
      up_ = true;
      held_ = false;
    }
    position_ = e.screen;
    queue_.pop_front();
  }
}

}  // namespace engine

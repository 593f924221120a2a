// Keeps an X11 window that something outside destroyed (`xdotool
// windowclose`, a crashed window manager, a session tearing down its
// windows) from ending the game in the middle of a frame. Xlib reports each
// request on a window that no longer exists as an error, and its default
// handler prints it and exits the process at once: nothing is saved. While a
// guard is alive, errors about its window are taken as the window being gone
// (the game then quits as when the window is closed, saving as it goes);
// every other error goes on to the handler there was before.
//
// Xlib has one error handler for the whole process: one guard at a time,
// owned by the window it watches, made after the video system started (which
// installs a handler of its own) and ended before it stops.
#pragma once
#include <SDL2/SDL.h>

#include <memory>

namespace engine {

class X11WindowGuard {
 public:
  // Null where the window is not an X11 one (Wayland, a page) or the game is
  // built without Xlib.
  static std::unique_ptr<X11WindowGuard> For(SDL_Window* window);
  ~X11WindowGuard();
  X11WindowGuard(const X11WindowGuard&) = delete;
  X11WindowGuard& operator=(const X11WindowGuard&) = delete;

  // Whether the window was destroyed from outside.
  bool gone() const;
  // To be called just before the window is destroyed. SDL hides a window it
  // still takes as shown before destroying it and waits for the server to
  // say it is unmapped, which for a window already gone it never says (the
  // window manager's frame around it destroyed, say): the news is put first
  // in the queue here so that wait ends at once.
  void BeforeDestroy();
  // Waits for the X server's answer to every request made so far (the
  // window's own destruction among them), so that errors they cause reach
  // this guard rather than the handler after it.
  void Settle();

  struct State;

 private:
  explicit X11WindowGuard(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace engine

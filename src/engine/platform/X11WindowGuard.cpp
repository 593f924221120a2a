#include "engine/platform/X11WindowGuard.h"

#include "engine/core/Log.h"

#ifdef GAPFILL_X11
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <optional>
#endif

namespace engine {

#ifdef GAPFILL_X11
struct X11WindowGuard::State {
  SDL_Window* window = nullptr;
  Display* display = nullptr;
  XErrorHandler previous = nullptr;
  std::atomic<bool> gone{false};
};

namespace {
// The guard whose window Xlib's errors are checked against (one at a time).
std::atomic<X11WindowGuard::State*> watched{nullptr};

std::optional<SDL_SysWMinfo> InfoOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return info;
}

int OnXError(Display* display, XErrorEvent* error) {
  X11WindowGuard::State* s = watched.load();
  if (s && display == s->display) {
    // The window as SDL has it now: an OpenGL renderer makes it anew.
    const auto info = InfoOf(s->window);
    // BadWindow (a request on it), BadDrawable (a picture put on it), or an
    // extension's error naming it: the window no longer exists. What SDL
    // asks after that of its frame and parents fails too, and is let be.
    if (s->gone.load() || (info && error->resourceid == info->info.x11.window)) {
      if (!s->gone.exchange(true)) Log::Info("Window: destroyed from outside; quitting as if closed");
      return 0;
    }
  }
  return s && s->previous ? s->previous(display, error) : 0;
}
}  // namespace

std::unique_ptr<X11WindowGuard> X11WindowGuard::For(SDL_Window* window) {
  const auto info = InfoOf(window);
  if (!info) return nullptr;
  auto state = std::make_unique<State>();
  state->window = window;
  state->display = info->info.x11.display;
  return std::unique_ptr<X11WindowGuard>(new X11WindowGuard(std::move(state)));
}

X11WindowGuard::X11WindowGuard(std::unique_ptr<State> state) : state_(std::move(state)) {
  state_->previous = XSetErrorHandler(OnXError);
  watched.store(state_.get());
}

X11WindowGuard::~X11WindowGuard() {
  Settle();
  XSetErrorHandler(state_->previous);
  watched.store(nullptr);
}

bool X11WindowGuard::gone() const { return state_->gone.load(); }

void X11WindowGuard::BeforeDestroy() {
  if (!gone()) return;
  XEvent e{};
  e.xunmap.type = UnmapNotify;
  e.xunmap.display = state_->display;
  const auto info = InfoOf(state_->window);
  if (!info) return;
  e.xunmap.event = e.xunmap.window = info->info.x11.window;
  XPutBackEvent(state_->display, &e);
}

void X11WindowGuard::Settle() { XSync(state_->display, False); }

#else
struct X11WindowGuard::State {};
std::unique_ptr<X11WindowGuard> X11WindowGuard::For(SDL_Window*) { return nullptr; }
X11WindowGuard::X11WindowGuard(std::unique_ptr<State> state) : state_(std::move(state)) {}
X11WindowGuard::~X11WindowGuard() = default;
bool X11WindowGuard::gone() const { return false; }
void X11WindowGuard::BeforeDestroy() {}
void X11WindowGuard::Settle() {}
#endif

}  // namespace engine

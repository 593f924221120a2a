#include "engine/platform/SdlWindow.h"

#include <filesystem>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/platform/SdlHints.h"
#include "engine/platform/SystemAllocations.h"

namespace engine {
namespace {
#ifndef __EMSCRIPTEN__
bool HasGraphicsDevice() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}
#endif
}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options, std::string* error) {
  SystemAllocations system;
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return std::unique_ptr<SdlWindow>();
  };
  // The window's hints hold while it is open; a window that does not open
  // puts them back at once.
  SdlHints hints;
  // A touch is the pointer itself; letting SDL also fake mouse events from it
  // (or touches from the mouse) would press twice.
  hints.Set(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  hints.Set(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  hints.Set(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A screenshot run must not sit waiting for a compositor that never comes.
  hints.Set(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Without a display SDL would quietly draw off screen; a player must hear
  // that there is no window instead. A driver chosen by hand is respected.
  const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
#ifndef __EMSCRIPTEN__  // a page always has its canvas, drawn with WebGL
  if (!chosen) {
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const bool hasX11 = x11 && *x11, hasWayland = wayland && *wayland;
    if (!hasX11 && !hasWayland) {
      if (error) *error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
      return nullptr;
    }
    if (!hasWayland) hints.Set(SDL_HINT_VIDEODRIVER, "x11");
  }
  // With no graphics device (a virtual display, a machine without a GPU) an
  // OpenGL renderer is a software one too, which loads a compiler of tens of
  // megabytes and is no quicker for our 2D: SDL's own software renderer,
  // presenting straight to the window, does the job in a fraction of the memory.
  if (SDL_getenv("SDL_RENDER_DRIVER") == nullptr && !HasGraphicsDevice())
    hints.Set(SDL_HINT_RENDER_DRIVER, "software");
  // However the software renderer was chosen (here, or by hand with
  // SDL_RENDER_DRIVER=software), it draws straight into the window's pixels:
  // with SDL's framebuffer acceleration on, those pixels would be shown
  // through an OpenGL renderer of their own, the compiler and all.
  const char* renderDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (renderDriver && SDL_strcasecmp(renderDriver, "software") == 0)
    hints.Set(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#endif
  // With no session bus the bus library would fork a helper to start one; the
  // game needs no bus, and a fork beside running threads can hang the child.
  if (!SDL_getenv("DBUS_SESSION_BUS_ADDRESS"))
    SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/gapfill-no-session-bus", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("the video system does not start");
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!chosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) *error = "the display cannot be reached";
    return nullptr;
  }
  if (options.onVideoStarted) options.onVideoStarted();
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->hints_ = std::move(hints);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  WindowPlace at = Resolve(options);
  auto pos = [](std::optional<int> v) { return v ? *v : static_cast<int>(SDL_WINDOWPOS_CENTERED); };
  w->window_ = SDL_CreateWindow(options.title.c_str(), pos(at.x), pos(at.y), at.width, at.height, flags);
  if (!w->window_) return fail("the window does not open");
  w->x11_ = X11WindowGuard::For(w->window_);
  SDL_SetWindowMinimumSize(w->window_, WindowPlace::kMinWidth, WindowPlace::kMinHeight);
  w->windowed_ = at;
  w->NotePlace();
  if (options.fitDisplay || options.place) {
    w->placing_ = options;
    w->FitFrame();
  }
  if (at.fullScreen) w->SetFullScreen(true);
  Uint32 rflags = SDL_RENDERER_TARGETTEXTURE | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | rflags);
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, rflags);
  if (!w->renderer_) return fail("no renderer is available");
  SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
  return w;
}

SdlWindow::~SdlWindow() {
  SystemAllocations system;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (x11_) x11_->BeforeDestroy();
  if (window_) SDL_DestroyWindow(window_);
  x11_.reset();  // once the answer to the window's destruction is in (an error, if it was gone)
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlWindow::rendererName() const {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

WindowPlace SdlWindow::Resolve(const Options& options, const WindowFrame& frame) {
  std::vector<ScreenRect> usable;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(i, &r) != 0) continue;
    const int w = r.w - frame.left - frame.right, h = r.h - frame.top - frame.bottom;
    if (w > 0 && h > 0) usable.push_back({r.x + frame.left, r.y + frame.top, w, h});
  }
  if (options.place) return options.place->Within(usable, options.keepSize);
  if (options.fitDisplay && !usable.empty())
    return WindowPlace::Fit(usable.front(),
                            static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()));
  WindowPlace asked;
  asked.width = options.width;
  asked.height = options.height;
  return asked;
}

Letterbox SdlWindow::LetterboxFor(const WindowPlace& place) {
  return Letterbox::Fit(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()),
                        static_cast<float>(place.width), static_cast<float>(place.height));
}

bool SdlWindow::fullScreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::SetFullScreen(bool on) {
  if (on == fullScreen()) return;
  if (on) NotePlace();
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Back at its place on the desktop, also where no window manager puts it there.
  if (!on && windowed_.x && windowed_.y) {
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, *windowed_.x, *windowed_.y);
  }
}

// The window manager frames the window after it is made, and SDL learns the
// frame's widths only from the events that follow; until then the place asked
// for was taken as the frame's, title bar and all (the bottom rows of a window
// that fits the screen were off it, and each start opened the window a title
// bar lower than it was left). Once the frame is known the window is put once
// where it belongs, its frame inside the usable area.
void SdlWindow::FitFrame() {
  WindowFrame frame;
  if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0 ||
      frame.left + frame.top + frame.right + frame.bottom == 0)
    return;  // not framed yet, or never (no window manager)
  const WindowPlace framed = Resolve(*placing_, frame);
  placing_.reset();
  if (fullScreen()) {
    windowed_ = framed;  // where leaving full screen puts it
    return;
  }
  // SDL waits for the window manager's answer to a move or resize: only
  // what differs is asked for.
  int w = 0, h = 0, x = 0, y = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetWindowPosition(window_, &x, &y);
  if (framed.width != w || framed.height != h) SDL_SetWindowSize(window_, framed.width, framed.height);
  if (framed.x && framed.y && (*framed.x != x || *framed.y != y))
    SDL_SetWindowPosition(window_, *framed.x, *framed.y);
  NotePlace();
}

void SdlWindow::NotePlace() {
  if (fullScreen() || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0)
    return;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
  windowed_.x = x;
  windowed_.y = y;
}

WindowPlace SdlWindow::place() const {
  WindowPlace p = windowed_;
  p.fullScreen = fullScreen();
  return p;
}

Letterbox SdlWindow::letterbox() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return Letterbox::Fit(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()),
                        static_cast<float>(w), static_cast<float>(h));
}

// Events speak screen points, drawing speaks output pixels; on a high-DPI
// screen the two differ by the display's scale.
Vector2 SdlWindow::WindowToDesign(float x, float y) const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1;
  const float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1;
  return letterbox().ToDesign({x * sx, y * sy});
}

Vector2 SdlWindow::DesignToWindow(Vector2 design) const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const Vector2 out = letterbox().ToOutput(design);
  return {ow > 0 ? out.x * static_cast<float>(ww) / static_cast<float>(ow) : out.x,
          oh > 0 ? out.y * static_cast<float>(wh) / static_cast<float>(oh) : out.y};
}

void SdlWindow::Send(World& world, PointerPhase phase, Vector2 design) {
  Input& input = world.input();
  if (phase == PointerPhase::Press) input.QueuePress(design);
  if (phase == PointerPhase::Move) input.QueueMove(design);
  if (phase == PointerPhase::Release) input.QueueRelease(design);
}

void SdlWindow::HandlePointer(World& world, const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        Send(world, e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Press : PointerPhase::Release,
             WindowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      Send(world, PointerPhase::Move,
           WindowToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    default: {
      // Touch: the first finger down is the pointer until it lifts; others are ignored.
      const SDL_TouchFingerEvent& f = e.tfinger;
      if (e.type == SDL_FINGERDOWN && fingerDown_) return;
      if (e.type != SDL_FINGERDOWN && (!fingerDown_ || f.fingerId != finger_)) return;
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      const Vector2 p = WindowToDesign(f.x * static_cast<float>(ww), f.y * static_cast<float>(wh));
      if (e.type == SDL_FINGERDOWN) {
        fingerDown_ = true;
        finger_ = f.fingerId;
        Send(world, PointerPhase::Press, p);
      } else if (e.type == SDL_FINGERUP) {
        fingerDown_ = false;
        Send(world, PointerPhase::Release, p);
      } else {
        Send(world, PointerPhase::Move, p);
      }
    }
  }
}

void SdlWindow::PumpEvents(World& world) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) ++exposures_;
        if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          NotePlace();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          const bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          if (onFocus) onFocus(focused);
          world.SendApplicationFocus(focused);
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        ++renderResets_;
        break;
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        const SDL_Keycode key = e.key.keysym.sym;
        const bool altEnter =
            (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_F11 || altEnter) {
          SetFullScreen(!fullScreen());
          break;
        }
        if (onKeyDown) onKeyDown(key);
        break;
      }
      case SDL_TEXTINPUT:
        if (onTextInput) onTextInput(e.text.text);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        HandlePointer(world, e);
        break;
      default:
        break;
    }
  }
  // A window destroyed from outside sends no event; the game quits as if it had been closed.
  if (x11_ && x11_->gone()) closeRequested_ = true;
  // The frame widths come in with the window manager's own events, drained above.
  if (placing_ && !closeRequested_) FitFrame();
}

}  // namespace engine

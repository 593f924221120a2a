// The game's window: a resizable, high-DPI aware portrait window with an SDL2
// renderer, and the event pump that turns mouse and touch into the engine's
// one primary pointer (in design pixels, through the letterbox), window focus
// into the components' focus hook, and keys and typed text into callbacks.
// F11 and Alt+Enter switch it between full screen and its place on the desktop.
#pragma once
#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Input.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/SdlHints.h"
#include "engine/platform/WindowPlace.h"
#include "engine/platform/X11WindowGuard.h"

namespace engine {

class World;

class SdlWindow {
 public:
  struct Options {
    int width = 540, height = 960;  // window size in screen points, unless one of these two says
    // Open at the largest size of the design's shape that fits the display's usable area.
    bool fitDisplay = false;
    // A kept size and place, moved and shrunk into a display as need be; with
    // keepSize (a size asked for) it only moves.
    std::optional<WindowPlace> place;
    bool keepSize = false;
    bool vsync = true;
    bool hidden = false;
    std::string title = "gapfill";
    // Called once the video system has started, before the window is made:
    // where work beside the opening may start its threads. Before then the
    // process should have only its own: on X11 the start reads the input
    // method's compose table a character at a time, each read locked once a
    // second thread exists (about 8 ms more here).
    std::function<void()> onVideoStarted;
  };

  // None, with the reason in `error`, when no display or renderer can be had.
  static std::unique_ptr<SdlWindow> Open(const Options& options, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  std::string rendererName() const;
  // The design screen's place in the drawable area (in output pixels).
  Letterbox letterbox() const;
  // The size and place a window of `options` opens at on the displays there
  // are now, with its frame (when the window manager has told it) kept inside
  // the usable area. Needs the video system started (as onVideoStarted runs).
  static WindowPlace Resolve(const Options& options, const WindowFrame& frame = {});
  // The letterbox of a window of that size before it is open (a window
  // manager or a high-DPI screen may give it another).
  static Letterbox LetterboxFor(const WindowPlace& place);
  // Where the window is on the desktop now (its place before it went full
  // screen, while it is), and whether it is full screen: what is kept for the next start.
  WindowPlace place() const;
  bool fullScreen() const;
  void SetFullScreen(bool on);
  // A point in window coordinates (screen points) as a design pixel.
  Vector2 WindowToDesign(float x, float y) const;
  // The reverse, for tools that push synthetic pointer events.
  Vector2 DesignToWindow(Vector2 design) const;

  // Drains SDL's queue. Pointer events go to the engine's input (through its
  // filter, in design pixels), focus changes
  // to the focus callback and then every component, keys and text to theirs.
  void PumpEvents(World& world);
  bool closeRequested() const { return closeRequested_; }
  // Counts the times the renderer lost what it had drawn into textures.
  int renderResets() const { return renderResets_; }
  // Counts the times the window was uncovered and asked to be drawn again.
  int exposures() const { return exposures_; }
  void Present() { SDL_RenderPresent(renderer_); }

  std::function<void(bool focused)> onFocus;
  std::function<void(SDL_Keycode key)> onKeyDown;
  std::function<void(const std::string& utf8)> onTextInput;

 private:
  SdlWindow() = default;
  void HandlePointer(World& world, const SDL_Event& e);
  using PointerPhase = Input::PointerPhase;
  void Send(World& world, PointerPhase phase, Vector2 design);
  // Notes the window's place on the desktop while it is not full screen.
  void NotePlace();
  // Puts the window where `placing_` says, its frame inside the usable area,
  // once the window manager has told the frame's widths.
  void FitFrame();
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<X11WindowGuard> x11_;  // none but on X11
  bool closeRequested_ = false;
  int renderResets_ = 0;
  int exposures_ = 0;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
  WindowPlace windowed_;
  std::optional<Options> placing_;  // how it was to be placed, until its frame is known
  SdlHints hints_;  // goes after the video system has closed (members go after the destructor's body)
};

}  // namespace engine

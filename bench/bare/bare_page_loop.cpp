// The bare window loop as a page: the least a frame of ours costs to reach in
// the browser, for the web benchmark to load beside the game. The same runtime
// as the game's page (its threads, memory and WebGL), the window opened the way
// the game opens it there, then clear, one texture and present on each of the
// browser's animation frames. Says "First frame presented", as the game does.
#include <SDL2/SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BareFrame.h"
#include "engine/platform/SdlWindow.h"

namespace {

struct Loop {
  std::unique_ptr<engine::SdlWindow> window;
  SDL_Texture* texture = nullptr;
  bool first = true;
};

void Frame(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  for (SDL_Event e; SDL_PollEvent(&e);) {
  }
  DrawBareFrame(loop->window->renderer(), loop->texture);
  if (loop->first) std::fprintf(stderr, "First frame presented\n");
  loop->first = false;
}

}  // namespace

int main() {
  static Loop loop;
  std::string why;
  loop.window = engine::SdlWindow::Open(engine::SdlWindow::Options{}, &why);
  if (!loop.window) {
    std::fprintf(stderr, "no window: %s\n", why.c_str());
    return 1;
  }
  loop.texture = MakeBareTexture(loop.window->renderer());
  emscripten_set_main_loop_arg(Frame, &loop, 0, false);
  return 0;
}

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
#include <vector>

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
  SDL_Renderer* r = loop->window->renderer();
  SDL_SetRenderDrawColor(r, 30, 30, 40, 255);
  SDL_RenderClear(r);
  const SDL_Rect dst{142, 352, 256, 256};
  SDL_RenderCopy(r, loop->texture, nullptr, &dst);
  SDL_RenderPresent(r);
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
  loop.texture = SDL_CreateTexture(loop.window->renderer(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
  std::vector<uint32_t> pixels(256 * 256, 0xff3080f0u);
  SDL_UpdateTexture(loop.texture, nullptr, pixels.data(), 256 * 4);
  emscripten_set_main_loop_arg(Frame, &loop, 0, false);
  return 0;
}

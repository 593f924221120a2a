// The least a window frame can cost here, as a program of its own for the
// window benchmark to run beside the game: the window opened the way the game
// opens it (on a virtual display SDL's software renderer presenting straight
// to the window), then 60 frames a second for the given seconds. Says "First
// frame presented" on stderr, as the game does.
//
// Two loops: `whole` (the default) clears the window, draws one texture and
// presents, every frame; `changed` does what the game does on a renderer that
// keeps its picture: after a first whole frame it draws again only where
// something changed (a picture sliding 8 pixels a frame: 5% of the window,
// about what a level in play draws again a frame) and presents that.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "BareFrame.h"
#include "engine/platform/SdlWindow.h"

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  const bool changedOnly = argc > 2 && std::string(argv[2]) == "changed";
  std::string why;
  auto window = engine::SdlWindow::Open(engine::SdlWindow::Options{}, &why);
  if (!window) {
    std::fprintf(stderr, "no window: %s\n", why.c_str());
    return 1;
  }
  SDL_Renderer* r = window->renderer();
  SDL_Texture* tex = MakeBareTexture(r);
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (int frame = 0; Clock::now() < end; ++frame) {
    const auto frameStart = Clock::now();
    for (SDL_Event e; SDL_PollEvent(&e);) {
    }
    if (!changedOnly || frame == 0) {
      DrawBareFrame(r, tex);
    } else {
      // A 160 by 160 picture 8 pixels further right: its old and new place
      // together are 5% of the window.
      const int x = 40 + frame % 40 * 8;
      const SDL_Rect region{x - 8, 400, 168, 160}, dst{x, 400, 160, 160};
      SDL_RenderSetClipRect(r, &region);
      SDL_SetRenderDrawColor(r, 30, 30, 40, 255);
      SDL_RenderFillRect(r, &region);
      SDL_RenderCopy(r, tex, nullptr, &dst);
      SDL_RenderSetClipRect(r, nullptr);
      SDL_RenderPresent(r);
    }
    if (frame == 0) std::fprintf(stderr, "First frame presented\n");
    std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / 60));
  }
  SDL_DestroyTexture(tex);
  return 0;
}

// The least a window frame can cost here, as a program of its own for the
// window benchmark to run beside the game: the window opened the way the game
// opens it (on a virtual display SDL's software renderer presenting straight
// to the window), then clear, one texture and present at 60 frames a second
// for the given seconds. Says "First frame presented" on stderr, as the game does.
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
  std::string why;
  auto window = engine::SdlWindow::Open(engine::SdlWindow::Options{}, &why);
  if (!window) {
    std::fprintf(stderr, "no window: %s\n", why.c_str());
    return 1;
  }
  SDL_Renderer* r = window->renderer();
  SDL_Texture* tex = MakeBareTexture(r);
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (bool first = true; Clock::now() < end; first = false) {
    const auto frameStart = Clock::now();
    for (SDL_Event e; SDL_PollEvent(&e);) {
    }
    DrawBareFrame(r, tex);
    if (first) std::fprintf(stderr, "First frame presented\n");
    std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1000000 / 60));
  }
  SDL_DestroyTexture(tex);
  return 0;
}

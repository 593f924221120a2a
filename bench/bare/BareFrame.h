// What the bare loops draw each frame, the window's one and the page's alike,
// so that the two measure the same frame: clear, one 256x256 texture, present.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

inline SDL_Texture* MakeBareTexture(SDL_Renderer* r) {
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
  std::vector<uint32_t> pixels(256 * 256, 0xff3080f0u);
  SDL_UpdateTexture(tex, nullptr, pixels.data(), 256 * 4);
  return tex;
}

inline void DrawBareFrame(SDL_Renderer* r, SDL_Texture* tex) {
  SDL_SetRenderDrawColor(r, 30, 30, 40, 255);
  SDL_RenderClear(r);
  const SDL_Rect dst{142, 352, 256, 256};
  SDL_RenderCopy(r, tex, nullptr, &dst);
  SDL_RenderPresent(r);
}

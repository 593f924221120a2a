/*
 * Reads the renderer's current output into a temporary surface, makes it opaque and passes it to
 * WritePng. Each failure is logged and returns false, and once the surface exists every path
 * reaches the call that frees it.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/render/PngWriter.h"

namespace engine {

bool SaveRendererPng(SDL_Renderer* renderer, const std::string& path) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    Log::Error(std::string("Screenshot: the renderer has no output: ") + SDL_GetError());
    return false;
  }
  // On a little-endian machine this packed format lies in memory as R, G, B, A, the byte order
  // WritePng takes, which puts alpha at offset 3 of each pixel in the loop below.
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!shot) {
    Log::Error(std::string("Screenshot: no memory for the picture: ") + SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) == 0;
  if (ok) {
    // Some back buffers keep no alpha; a screenshot is opaque whatever they hold.
    for (int y = 0; y < h; ++y) {
      auto* row = static_cast<Uint8*>(shot->pixels) + y * shot->pitch;
      for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
    }
  }
  if (!ok) {
    Log::Error(std::string("Screenshot: the pixels cannot be read: ") + SDL_GetError());
  } else if (std::string why;
             !WritePng(path, static_cast<const uint8_t*>(shot->pixels), w, h, shot->pitch, &why)) {
    Log::Error("Screenshot: cannot write " + path + ": " + why);
    ok = false;
  }
  SDL_FreeSurface(shot);
  if (ok) Log::Info("Screenshot saved to " + path);
  return ok;
}

}  // namespace engine

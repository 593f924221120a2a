#include "engine/render/KeptFrame.h"

namespace engine {
namespace {

// Whether the screen still holds each of three frames after presenting it:
// a screen that swaps between buffers holds an older one, a page's canvas
// is cleared once shown (and shows nothing before the page's call returns,
// so there it cannot be tried).
bool ScreenKeepsItsPicture(SDL_Renderer* renderer) {
#ifdef __EMSCRIPTEN__
  return false;
#else
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  const SDL_Rect middle{w / 2, h / 2, 1, 1};
  bool kept = true;
  for (Uint8 blue = 1; kept && blue <= 3; ++blue) {
    SDL_SetRenderDrawColor(renderer, 0, 0, blue, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    Uint32 pixel = 0;
    kept = SDL_RenderReadPixels(renderer, &middle, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) == 0 &&
           (pixel & 0xffffffu) == blue;
  }
  return kept;
#endif
}

}  // namespace

KeptFrame::Keeping KeptFrame::For(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return Keeping::None;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || ScreenKeepsItsPicture(renderer)) return Keeping::Screen;
  return (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0 ? Keeping::Picture : Keeping::None;
}

KeptFrame::~KeptFrame() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool KeptFrame::Begin(int width, int height) {
  if (!texture_ || width != width_ || height != height_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    width_ = width;
    height_ = height;
    if (!texture_) return false;
    // Copied pixel for pixel, over what the screen held.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  }
  return SDL_SetRenderTarget(renderer_, texture_) == 0;
}

void KeptFrame::End(bool show) {
  SDL_SetRenderTarget(renderer_, nullptr);
  if (!show) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
}

}  // namespace engine

#include "engine/render/ScaledPictures.h"

namespace engine {

ScaledPictures::~ScaledPictures() { Clear(); }

void ScaledPictures::Clear() {
  for (auto& [key, p] : pictures_) SDL_DestroyTexture(p.texture);
  pictures_.clear();
}

SDL_Texture* ScaledPictures::Get(SDL_Texture* texture, uint64_t serial, const SDL_Rect& src, int w, int h) {
  const Key key{texture, serial, src.x, src.y, src.w, src.h, w, h};
  if (auto it = pictures_.find(key); it != pictures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  Uint32 format = 0;
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
  SDL_GetTextureScaleMode(texture, &scale);
  SDL_Texture* picture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!picture) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  // Every pixel as it is, alpha too: tint and blending come when it is drawn.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  const bool made = SDL_SetRenderTarget(renderer_, picture) == 0 &&
                    SDL_RenderCopy(renderer_, texture, &src, nullptr) == 0;
  SDL_SetRenderTarget(renderer_, target);
  if (!made) {
    SDL_DestroyTexture(picture);
    return nullptr;
  }
  SDL_SetTextureScaleMode(picture, scale);
  pictures_[key] = {picture, frame_};
  return picture;
}

void ScaledPictures::EndFrame() {
  ++frame_;
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine

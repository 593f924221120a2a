#include "engine/render/ScaledPictures.h"

namespace engine {

ScaledPictures::~ScaledPictures() { Clear(); }

void ScaledPictures::Clear() {
  for (auto& [key, p] : pictures_) SDL_DestroyTexture(p.texture);
  pictures_.clear();
  for (const Spare& s : spares_) SDL_DestroyTexture(s.texture);
  spares_.clear();
}

SDL_Texture* ScaledPictures::Reuse(Uint32 format, int w, int h) {
  for (auto it = spares_.begin(); it != spares_.end(); ++it) {
    Uint32 f = 0;
    int pw = 0, ph = 0;
    if (SDL_QueryTexture(it->texture, &f, nullptr, &pw, &ph) == 0 && f == format && pw == w && ph == h) {
      SDL_Texture* t = it->texture;
      spares_.erase(it);
      return t;
    }
  }
  return SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
}

void ScaledPictures::Drop(SDL_Texture* texture) { spares_.push_back({texture, frame_}); }

SDL_Texture* ScaledPictures::Get(SDL_Texture* texture, uint64_t serial, const SDL_Rect& src, int w, int h,
                                 SDL_Color tint) {
  const uint32_t tintBits = static_cast<uint32_t>(tint.r) | static_cast<uint32_t>(tint.g) << 8 |
                            static_cast<uint32_t>(tint.b) << 16 | static_cast<uint32_t>(tint.a) << 24;
  const bool tinted = tintBits != 0xffffffffu;
  const Key key{texture, serial, src.x, src.y, src.w, src.h, w, h, tintBits};
  if (auto it = pictures_.find(key); it != pictures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  Uint32 format = 0;
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
  SDL_GetTextureScaleMode(texture, &scale);
  // A tinted picture needs an alpha channel even when its source has none.
  if (tinted) format = SDL_PIXELFORMAT_ARGB8888;
  // Every pixel of it is written below: a spare one of the size does as well as a new one.
  SDL_Texture* picture = Reuse(format, w, h);
  if (!picture) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  // Every pixel as it is, alpha too, times the tint: blending comes when it is drawn.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  const bool made = SDL_SetRenderTarget(renderer_, picture) == 0 &&
                    SDL_RenderCopy(renderer_, texture, &src, nullptr) == 0;
  SDL_SetRenderTarget(renderer_, target);
  if (!made) {
    SDL_DestroyTexture(picture);
    return nullptr;
  }
  SDL_SetTextureScaleMode(picture, scale);
  pictures_[key] = {picture, frame_, frame_};
  return picture;
}

void ScaledPictures::EndFrame() {
  ++frame_;
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    const Picture& p = it->second;
    if (frame_ - p.lastUsed > kKeepFrames || (p.lastUsed == p.made && frame_ - p.made > 2)) {
      Drop(it->second.texture);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = spares_.begin(); it != spares_.end();) {
    if (frame_ - it->dropped > kSpareFrames) {
      SDL_DestroyTexture(it->texture);
      it = spares_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine

/*
 * Keeps a table of resampled and tinted copies, keyed by source texture, serial, source part, size
 * and tint. Get and Pixels both look up through Entry, which on a miss either scales the alpha of
 * an untinted copy's pixels (Faded) or has the renderer draw the copy into a target texture.
 * Pixels may later move such a target into a streaming texture to reach its memory. EndFrame
 * advances the frame count that ages everything: unused pictures become spares, which Reuse hands
 * out again or EndFrame destroys.
 */
#include "engine/render/ScaledPictures.h"

namespace engine {

ScaledPictures::ScaledPictures(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  // Stays false when the query fails, and pixels are then read back rather than used in place.
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

ScaledPictures::~ScaledPictures() { Clear(); }

// Textures and pixel views handed out earlier are dead after this. The destructor runs it too, so
// this object must go before the renderer does.
void ScaledPictures::Clear() {
  for (auto& [key, p] : pictures_) SDL_DestroyTexture(p.texture);
  pictures_.clear();
  for (const Spare& s : spares_) SDL_DestroyTexture(s.texture);
  spares_.clear();
}

// Format, access and size must all match. A spare still holds its old pixels, so the caller has to
// write every one; it also leaves the list here, and the caller owns it.
SDL_Texture* ScaledPictures::Reuse(Uint32 format, int access, int w, int h) {
  for (auto it = spares_.begin(); it != spares_.end(); ++it) {
    Uint32 f = 0;
    int a = 0, pw = 0, ph = 0;
    if (SDL_QueryTexture(it->texture, &f, &a, &pw, &ph) == 0 && f == format && a == access && pw == w &&
        ph == h) {
      SDL_Texture* t = it->texture;
      spares_.erase(it);
      return t;
    }
  }
  return SDL_CreateTexture(renderer_, format, access, w, h);
}

size_t ScaledPictures::KeyHash::operator()(const Key& k) const {
  uint64_t h = reinterpret_cast<uintptr_t>(std::get<0>(k)) * 0x9e3779b97f4a7c15ull;
  // The first element, the texture pointer, is skipped because it already seeded h.
  std::apply(
      [&](const auto&, const auto&... rest) {
        ((h = (h ^ static_cast<uint64_t>(rest)) * 0x100000001b3ull), ...);
      },
      k);
  return static_cast<size_t>(h ^ (h >> 29));
}

// Opaque white packs to 0xffffffff, meaning no tint; white at alpha 128 packs to 0x80ffffff, which
// Entry recognises as a pure fade by its low 24 bits.
uint32_t ScaledPictures::TintBits(SDL_Color tint) {
  return static_cast<uint32_t>(tint.r) | static_cast<uint32_t>(tint.g) << 8 | static_cast<uint32_t>(tint.b) << 16 |
         static_cast<uint32_t>(tint.a) << 24;
}

std::optional<ScaledPictures::PixelView> ScaledPictures::Pixels(SDL_Texture* texture, uint64_t serial,
                                                                const SDL_Rect& src, int w, int h, SDL_Color tint) {
  Picture* found = Entry(texture, serial, src, w, h, tint);
  if (!found) return std::nullopt;
  Picture& p = *found;
  // Filled by an earlier read-back, so the renderer is not asked again.
  if (!p.pixels.empty()) return PixelView{p.pixels.data(), w};
  Uint32 format = 0;
  if (software_ && SDL_QueryTexture(p.texture, &format, nullptr, nullptr, nullptr) == 0 &&
      format == SDL_PIXELFORMAT_ARGB8888) {
    if (p.inTarget) {
      // If the move fails the picture stays a target and is read back below. If it succeeds, a
      // pointer Get returned earlier for this same key is no longer valid.
      if (SDL_Texture* moved = Streaming(p.texture, format, w, h)) {
        SDL_DestroyTexture(p.texture);  // at once: it would only add to the frame's memory as a spare
        p.texture = moved;
        p.inTarget = false;
      }
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (!p.inTarget && SDL_LockTexture(p.texture, nullptr, &pixels, &pitch) == 0) {
      SDL_UnlockTexture(p.texture);  // the software renderer's pixels stay where they are
      // The pitch is in bytes and the stride in 4-byte pixels; rows may be wider than w.
      return PixelView{static_cast<const uint32_t*>(pixels), pitch / 4};
    }
  }
  // Read into a local first: a failed read leaves p.pixels empty, so a later call tries again
  // instead of taking garbage for a finished copy.
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (!ReadBack(p.texture, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4)) return std::nullopt;
  p.pixels = std::move(pixels);
  return PixelView{p.pixels.data(), w};
}

bool ScaledPictures::ReadBack(SDL_Texture* picture, Uint32 format, void* out, int pitch) {
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  const bool read = SDL_SetRenderTarget(renderer_, picture) == 0 &&
                    SDL_RenderReadPixels(renderer_, nullptr, format, out, pitch) == 0;
  // Put back whether or not the read worked, so the caller's drawing goes on where it was.
  SDL_SetRenderTarget(renderer_, target);
  return read;
}

SDL_Texture* ScaledPictures::Locked(Uint32 format, int w, int h, void** pixels, int* pitch) {
  SDL_Texture* picture = Reuse(format, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (picture && SDL_LockTexture(picture, nullptr, pixels, pitch) == 0) return picture;
  // Reuse has already taken it off the spares, so nothing else would free it.
  if (picture) SDL_DestroyTexture(picture);
  return nullptr;
}

SDL_Texture* ScaledPictures::Streaming(SDL_Texture* made, Uint32 format, int w, int h) {
  void* pixels = nullptr;
  int pitch = 0;
  SDL_Texture* picture = Locked(format, w, h, &pixels, &pitch);
  if (!picture) return nullptr;
  // Read straight into the new texture's own pixels: no third copy.
  const bool read = ReadBack(made, format, pixels, pitch);
  SDL_UnlockTexture(picture);
  if (!read) {
    SDL_DestroyTexture(picture);
    return nullptr;
  }
  // Blend and scale modes belong to the texture, not its pixels, so they are carried over by hand.
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  SDL_GetTextureBlendMode(made, &blend);
  SDL_GetTextureScaleMode(made, &scale);
  SDL_SetTextureBlendMode(picture, blend);
  SDL_SetTextureScaleMode(picture, scale);
  return picture;
}

SDL_Texture* ScaledPictures::Faded(const PixelView& base, int w, int h, Uint8 alpha) {
  void* out = nullptr;
  int pitch = 0;
  SDL_Texture* picture = Locked(SDL_PIXELFORMAT_ARGB8888, w, h, &out, &pitch);
  if (!picture) return nullptr;
  // The renderer's own alpha modulation: alpha * k / 255, rounded down
  // (x / 255 as (x + 1 + x / 256) / 256, exact up to 255 * 255); colours stay.
  const uint32_t k = alpha;
  for (int y = 0; y < h; ++y) {
    const uint32_t* from = base.pixels + static_cast<size_t>(y) * static_cast<size_t>(base.stride);
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<ptrdiff_t>(y) * pitch);
    for (int x = 0; x < w; ++x) {
      // Worked through: alpha 200 with k = 128 gives a = 25600, then (25600 + 1 + 100) >> 8 = 100,
      // the same as 25600 / 255 rounded down.
      const uint32_t p = from[x], a = (p >> 24) * k;
      to[x] = ((a + 1 + (a >> 8)) >> 8) << 24 | (p & 0xffffffu);
    }
  }
  SDL_UnlockTexture(picture);
  return picture;
}

void ScaledPictures::Drop(SDL_Texture* texture) { spares_.push_back({texture, frame_}); }

SDL_Texture* ScaledPictures::Get(SDL_Texture* texture, uint64_t serial, const SDL_Rect& src, int w, int h,
                                 SDL_Color tint) {
  const Picture* p = Entry(texture, serial, src, w, h, tint);
  return p ? p->texture : nullptr;
}

ScaledPictures::Picture* ScaledPictures::Entry(SDL_Texture* texture, uint64_t serial, const SDL_Rect& src, int w,
                                               int h, SDL_Color tint) {
  const uint32_t tintBits = TintBits(tint);
  const bool tinted = tintBits != 0xffffffffu;
  const Key key{texture, serial, src.x, src.y, src.w, src.h, w, h, tintBits};
  // The serial is part of the key, so a source redrawn under a new serial misses here and its old
  // copies simply age out.
  if (auto it = pictures_.find(key); it != pictures_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  Uint32 format = 0;
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
  SDL_GetTextureScaleMode(texture, &scale);
  // Only the alpha differs from white. Pixels is called with its default white tint, so this
  // recurses one level at most, and the lookup also marks the base as used, keeping it alive
  // through the fade. With no base pixels, the renderer's tinting below does the work.
  if (tinted && (tintBits & 0xffffffu) == 0xffffffu) {
    if (const auto base = Pixels(texture, serial, src, w, h)) {
      SDL_Texture* picture = Faded(*base, w, h, tint.a);
      if (!picture) return nullptr;
      SDL_SetTextureScaleMode(picture, scale);
      return &(pictures_[key] = {picture, frame_, frame_, {}});
    }
  }
  // A tinted picture needs an alpha channel even when its source has none.
  if (tinted) format = SDL_PIXELFORMAT_ARGB8888;
  // Every pixel of it is written below: a spare one of the size does as well as a new one.
  SDL_Texture* picture = Reuse(format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!picture) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  // Every pixel as it is, alpha too, times the tint: blending comes when it is drawn.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  // Set for white too, since the source still carries the tint of the last copy made from it.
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
  // The final true marks it as a target, which tells Pixels to move it before locking.
  return &(pictures_[key] = {picture, frame_, frame_, {}, true});
}

void ScaledPictures::EndFrame() {
  ++frame_;
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    const Picture& p = it->second;
    // A picture made and last used at frame 10 goes when the count reaches 13; one drawn again in
    // a later frame stays until 30 frames have passed without use.
    if (frame_ - p.lastUsed > kKeepFrames || (p.lastUsed == p.made && frame_ - p.made > 2)) {
      Drop(it->second.texture);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = spares_.begin(); it != spares_.end();) {
    // A picture dropped in the loop above has age 0 here, so it survives this call and can be
    // reused in the next frames.
    if (frame_ - it->dropped > kSpareFrames) {
      SDL_DestroyTexture(it->texture);
      it = spares_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine

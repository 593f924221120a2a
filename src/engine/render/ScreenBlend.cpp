#include "engine/render/ScreenBlend.h"

#include <cstring>
#include <vector>

#include "engine/render/WideLoops.h"

namespace engine {
namespace {

// x / 255 rounded down, as (x + 1 + x / 256) / 256: exact for x up to 255 * 255.
constexpr uint32_t By255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

uint32_t* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

// A screen of `w` by `h` with a spread of colours, and a renderer drawing on it.
struct Screen {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Screen(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    for (int y = 0; renderer && y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t v = (static_cast<uint32_t>(y) * 101 + static_cast<uint32_t>(x) * 3 + 17) & 255u;
        Row(surface, y)[x] = v << 16 | (v * 13 & 255u) << 8 | (255 - v);
      }
  }
  ~Screen() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  // Its pixels now, the unused byte cleared.
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out;
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x) out.push_back(Row(surface, y)[x] & 0xffffffu);
    return out;
  }
};

// A picture of every alpha (one a column) over the screen, by the renderer and by `fade`.
bool SamePictureBlend(FadeBlend fade) {
  constexpr int kW = 256, kH = 32;
  Screen byRenderer(kW, kH), byHand(kW, kH);
  if (!byRenderer.renderer || !byHand.renderer) return false;
  SDL_Texture* picture =
      SDL_CreateTexture(byRenderer.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
  std::vector<uint32_t> src(kW * kH);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      const uint32_t v = (y * 37 + x * 11) & 255u;
      src[y * kW + x] = x << 24 | v << 16 | (255 - v) << 8 | (v * 7 & 255u);
    }
  bool ok = picture && SDL_UpdateTexture(picture, nullptr, src.data(), kW * 4) == 0 &&
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND) == 0 &&
            SDL_RenderCopy(byRenderer.renderer, picture, nullptr, nullptr) == 0 &&
            SDL_RenderFlush(byRenderer.renderer) == 0;
  if (picture) SDL_DestroyTexture(picture);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      Row(byHand.surface, y)[x] = fade(src[y * kW + x], Row(byHand.surface, y)[x], 255);
  return ok && byRenderer.Pixels() == byHand.Pixels();
}

// A colour of every alpha (one a row, as wide as the blend's many-pixel
// loop and its remainder) over the screen, by the renderer's fill and by `dim`.
bool SameDim(DimBlend dim) {
  constexpr int kW = 67, kH = 256;
  Screen byRenderer(kW, kH), byHand(kW, kH);
  if (!byRenderer.renderer || !byHand.renderer) return false;
  bool ok = SDL_SetRenderDrawBlendMode(byRenderer.renderer, SDL_BLENDMODE_BLEND) == 0;
  for (int y = 0; ok && y < kH; ++y) {
    const auto v = static_cast<uint32_t>(y);
    const SDL_Color c{static_cast<Uint8>(v * 29), static_cast<Uint8>(255 - v), static_cast<Uint8>(v * 5 + 3),
                      static_cast<Uint8>(v)};
    const SDL_Rect row{0, y, kW, 1};
    ok = SDL_SetRenderDrawColor(byRenderer.renderer, c.r, c.g, c.b, c.a) == 0 &&
         SDL_RenderFillRect(byRenderer.renderer, &row) == 0;
    dim(Row(byHand.surface, y), Row(byHand.surface, y), kW, c);
  }
  ok = ok && SDL_RenderFlush(byRenderer.renderer) == 0;
  return ok && byRenderer.Pixels() == byHand.Pixels();
}

}  // namespace

// Eight pixels at a time, a channel in each 16-bit lane (the bytes
// interleaved with zeros and taken back as the processor's unpack and pack
// instructions do, which its vector build of this loop then uses).
using Bytes32 = uint8_t __attribute__((vector_size(32)));
using Lanes16 = uint16_t __attribute__((vector_size(32)));
GAPFILL_WIDE_LOOP void DimRow(const uint32_t* from, uint32_t* to, size_t count, SDL_Color c) {
  const auto inva = static_cast<uint16_t>(255u - c.a);
  const uint16_t add[3] = {static_cast<uint16_t>(c.b * c.a / 255u), static_cast<uint16_t>(c.g * c.a / 255u),
                           static_cast<uint16_t>(c.r * c.a / 255u)};
  Lanes16 m, plus;
  for (int i = 0; i < 16; ++i) {
    m[i] = (i & 3) == 3 ? 0 : inva;
    plus[i] = (i & 3) == 3 ? 0 : add[i & 3];
  }
  const Bytes32 zero{};
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    Bytes32 px;
    std::memcpy(&px, from + i, sizeof px);
    auto lo = reinterpret_cast<Lanes16>(__builtin_shufflevector(px, zero, 0, 32, 1, 33, 2, 34, 3, 35, 4, 36,
                                                                5, 37, 6, 38, 7, 39, 8, 40, 9, 41, 10, 42, 11,
                                                                43, 12, 44, 13, 45, 14, 46, 15, 47));
    auto hi = reinterpret_cast<Lanes16>(
        __builtin_shufflevector(px, zero, 16, 48, 17, 49, 18, 50, 19, 51, 20, 52, 21, 53, 22, 54, 23, 55, 24,
                                56, 25, 57, 26, 58, 27, 59, 28, 60, 29, 61, 30, 62, 31, 63));
    lo *= m;
    hi *= m;
    lo = ((lo + 1 + (lo >> 8)) >> 8) + plus;
    hi = ((hi + 1 + (hi >> 8)) >> 8) + plus;
    const auto lb = reinterpret_cast<Bytes32>(lo), hb = reinterpret_cast<Bytes32>(hi);
    const Bytes32 out =
        __builtin_shufflevector(lb, hb, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36,
                                38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62);
    std::memcpy(to + i, &out, sizeof out);
  }
  for (; i < count; ++i) {
    uint32_t p = 0;
    for (int k = 0; k < 3; ++k) p |= (By255((from[i] >> (8 * k) & 255u) * inva) + add[k]) << (8 * k);
    to[i] = p;
  }
}

std::string RendererBlendsOtherwise(FadeBlend fade, DimBlend dim) {
  std::string differs;
  if (!SamePictureBlend(fade)) differs = "a blended picture";
  if (!SameDim(dim)) differs += differs.empty() ? "a blended fill" : " and a blended fill";
  return differs;
}

}  // namespace engine

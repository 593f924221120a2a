// Blending written straight into the software renderer's screen (RGB888),
// with that renderer's own rounding, so pixels written here and pixels it
// draws itself are the same. Its blending path depends on the processor:
// RendererBlendsOtherwise compares, and FramePainter writes on the screen
// only when it finds both blends the renderer's own.
#pragma once
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// A picture's pixel `s` (ARGB) faded by `k` / 255 and blended over `d` as
// the renderer blends it: its alpha times k / 255 rounded down, then every
// byte, the unused one too, s * a / 256 + d * (255 - a) / 256, each rounded
// down; no alpha keeps `d` and a whole one is `s`.
inline uint32_t FadeOver(uint32_t s, uint32_t d, uint32_t k) {
  uint32_t a = (s >> 24) * k;
  a = (a + 1 + (a >> 8)) >> 8;
  if (a == 0) return d;
  s = (s & 0xffffffu) | a << 24;
  if (a == 255) return s;
  const uint32_t ia = 255 - a;
  const uint32_t rb = (((s & 0xff00ffu) * a) >> 8 & 0xff00ffu) + (((d & 0xff00ffu) * ia) >> 8 & 0xff00ffu);
  const uint32_t ag =
      (((s >> 8 & 0xff00ffu) * a) >> 8 & 0xff00ffu) + (((d >> 8 & 0xff00ffu) * ia) >> 8 & 0xff00ffu);
  return rb | ag << 8;
}

// `count` RGB888 pixels `from` with the colour `c` blended over them at its
// alpha, into `to` (which may be `from`), as the renderer's blended fill
// rounds: each channel times (255 - a) / 255 plus the colour's times a / 255,
// each rounded down; the unused byte is 0.
void DimRow(const uint32_t* from, uint32_t* to, size_t count, SDL_Color c);

// What the software renderer blends otherwise than `fade` (a faded picture
// over the screen) or `dim` (a colour filled over it) do, tried on every
// alpha over a spread of colours; empty when both agree.
using FadeBlend = uint32_t (*)(uint32_t s, uint32_t d, uint32_t k);
using DimBlend = void (*)(const uint32_t* from, uint32_t* to, size_t count, SDL_Color c);
std::string RendererBlendsOtherwise(FadeBlend fade, DimBlend dim);

}  // namespace engine

// Blending written straight into the software renderer's screen (RGB888),
// with that renderer's own rounding, so pixels written here and pixels it
// draws itself are the same. FramePainter checks once, at the first use,
// that this processor's blending path of the renderer rounds so.
#pragma once
#include <cstdint>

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

}  // namespace engine

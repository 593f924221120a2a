// A picture turned or mirrored, as the sprite batch hands it over (the two
// triangles a b c and a c d of one quad, one colour at every corner), blended
// straight into an RGB888 screen. The software renderer draws such triangles
// through its general per-pixel path, with two divisions a pixel; a skeleton's
// parts turn every frame, so the characters' and the bee's regions spent most
// of their time there. Here a row is one span: the pixels whose centres lie
// in the quad, each taking the texel its centre maps to (nearest), blended as
// FadeOver blends with the corners' alpha.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>

namespace engine {

struct TurnedQuad {
  SDL_FPoint a, b, d;            // output pixels: the corners of texture (u0, v0), (u1, v0), (u0, v1)
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, 0 to 1
  uint8_t alpha = 255;
  int textureW = 1, textureH = 1;
  // The part of the texture the coordinates span, in texture pixels.
  SDL_Rect part{};

  // The quad six vertices describe, as the sprite batch writes them; none
  // for other triangles, for a tint other than alpha, or for an upright quad
  // (the renderer draws those, the upright ones as copies).
  static std::optional<TurnedQuad> From(const SDL_Vertex* v, int count, int textureW, int textureH);
};

// Blends `quad` within `clip` into `screen` (RGB888, its pixels at hand),
// `texels` being the quad's texture part (ARGB, part.w by part.h, `stride`
// pixels from a row to the next).
void BlendTurnedQuad(const TurnedQuad& quad, const uint32_t* texels, int stride, const SDL_Rect& clip,
                     SDL_Surface* screen);

}  // namespace engine

#include "engine/render/TurnedQuad.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ScreenBlend.h"
#include "engine/render/WideLoops.h"

namespace engine {
namespace {

bool SamePoint(const SDL_Vertex& p, const SDL_Vertex& q) {
  return p.position.x == q.position.x && p.position.y == q.position.y && p.tex_coord.x == q.tex_coord.x &&
         p.tex_coord.y == q.tex_coord.y;
}

bool SameColor(const SDL_Color& p, const SDL_Color& q) {
  return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}

// The x of the pixels whose centres satisfy 0 <= at + x * step < 1.
void Narrow(double at, double step, double& lo, double& hi) {
  if (step == 0) {
    if (at < 0 || at >= 1) hi = lo - 1;
    return;
  }
  double from = -at / step, to = (1 - at) / step;
  if (step < 0) std::swap(from, to);
  lo = std::max(lo, from);
  hi = std::min(hi, to);
}

// One row of a turned picture: `count` pixels of `out`, the texel position
// (16.16 fixed point) moving by a fixed step from one to the next. Written
// from the pixel's index rather than by adding up, so the loop vectorises.
struct Span {
  const uint32_t* texels;
  int stride, lastCol, lastRow;
  int32_t u, v, stepU, stepV;
  uint32_t alpha;
};
GAPFILL_WIDE_LOOP void BlendSpan(const Span& s, uint32_t* __restrict out, int count) {
  const uint32_t* __restrict texels = s.texels;
  for (int i = 0; i < count; ++i) {
    const int32_t u = s.u + i * s.stepU, v = s.v + i * s.stepV;
    const int col = std::clamp(u >> 16, 0, s.lastCol), line = std::clamp(v >> 16, 0, s.lastRow);
    out[i] = FadeOver(texels[line * s.stride + col], out[i], s.alpha);
  }
}

}  // namespace

std::optional<TurnedQuad> TurnedQuad::From(const SDL_Vertex* v, int count, int textureW, int textureH) {
  if (count != 6 || textureW <= 0 || textureH <= 0 || !SamePoint(v[3], v[0]) || !SamePoint(v[4], v[2]))
    return std::nullopt;
  const SDL_Color c = v[0].color;
  if (c.r != 255 || c.g != 255 || c.b != 255) return std::nullopt;
  for (int i = 1; i < 6; ++i)
    if (!SameColor(v[i].color, c)) return std::nullopt;
  const SDL_Vertex &a = v[0], &b = v[1], &corner = v[2], &d = v[5];
  // A parallelogram whose sides run along the texture's axes.
  if (std::abs(b.position.x + d.position.x - a.position.x - corner.position.x) > 0.01f ||
      std::abs(b.position.y + d.position.y - a.position.y - corner.position.y) > 0.01f ||
      b.tex_coord.y != a.tex_coord.y || d.tex_coord.x != a.tex_coord.x || corner.tex_coord.x != b.tex_coord.x ||
      corner.tex_coord.y != d.tex_coord.y)
    return std::nullopt;
  // Upright ones, mirrored or not, the renderer copies as rectangles itself.
  if ((a.position.x == d.position.x && a.position.y == b.position.y) ||
      (a.position.y == d.position.y && a.position.x == b.position.x))
    return std::nullopt;
  // Corners and texture coordinates in whole pixels, cut towards zero, as the
  // renderer's own triangles take them, so a turned picture lands where it did.
  auto whole = [](SDL_FPoint p) {
    return SDL_FPoint{static_cast<float>(static_cast<int>(p.x)), static_cast<float>(static_cast<int>(p.y))};
  };
  TurnedQuad q;
  q.a = whole(a.position);
  q.b = whole(b.position);
  q.d = whole(d.position);
  q.u0 = a.tex_coord.x;
  q.v0 = a.tex_coord.y;
  q.u1 = b.tex_coord.x;
  q.v1 = d.tex_coord.y;
  q.alpha = c.a;
  q.textureW = textureW;
  q.textureH = textureH;
  const int x0 = static_cast<int>(std::min(q.u0, q.u1) * static_cast<float>(textureW));
  const int x1 = static_cast<int>(std::max(q.u0, q.u1) * static_cast<float>(textureW));
  const int y0 = static_cast<int>(std::min(q.v0, q.v1) * static_cast<float>(textureH));
  const int y1 = static_cast<int>(std::max(q.v0, q.v1) * static_cast<float>(textureH));
  q.part = {x0, y0, x1 - x0, y1 - y0};
  if (q.part.w <= 0 || q.part.h <= 0) return std::nullopt;
  return q;
}

void BlendTurnedQuad(const TurnedQuad& quad, const uint32_t* texels, int stride, const SDL_Rect& clip,
                     SDL_Surface* screen) {
  const double e1x = quad.b.x - quad.a.x, e1y = quad.b.y - quad.a.y;
  const double e2x = quad.d.x - quad.a.x, e2y = quad.d.y - quad.a.y;
  const double det = e1x * e2y - e1y * e2x;
  if (std::abs(det) < 1e-6) return;  // seen edge on: nothing shows
  SDL_Rect area;
  const SDL_Rect whole{0, 0, screen->w, screen->h};
  if (!SDL_IntersectRect(&clip, &whole, &area)) return;
  const double cy = quad.b.y + e2y;
  const double top = std::min({static_cast<double>(quad.a.y), static_cast<double>(quad.b.y),
                               static_cast<double>(quad.d.y), cy});
  const double bottom = std::max({static_cast<double>(quad.a.y), static_cast<double>(quad.b.y),
                                  static_cast<double>(quad.d.y), cy});
  const int y0 = std::max(area.y, static_cast<int>(std::floor(top))),
            y1 = std::min(area.y + area.h, static_cast<int>(std::ceil(bottom)) + 1);
  // A pixel centre p is at a + s * e1 + t * e2; it is inside for s and t in
  // [0, 1). As the renderer's own triangles do, the corners map to the
  // centres of the part's first and last texels, and a texel is taken from
  // the part at the position rounded down.
  const double sx = e2y / det, tx = -e1y / det;
  const bool mirroredU = quad.u1 < quad.u0, mirroredV = quad.v1 < quad.v0;
  const double ub = mirroredU ? quad.part.w - 1 : 0, vb = mirroredV ? quad.part.h - 1 : 0;
  const double du = (mirroredU ? -1 : 1) * (quad.part.w - 1), dv = (mirroredV ? -1 : 1) * (quad.part.h - 1);
  const int lastCol = quad.part.w - 1, lastRow = quad.part.h - 1;
  for (int y = y0; y < y1; ++y) {
    const double qy = y + 0.5 - quad.a.y, qx = 0.5 - quad.a.x;  // the centre of pixel (0, y)
    const double s0 = (qx * e2y - qy * e2x) / det, t0 = (e1x * qy - e1y * qx) / det;
    double lo = area.x, hi = area.x + area.w;
    Narrow(s0, sx, lo, hi);
    Narrow(t0, tx, lo, hi);
    const int xs = std::max(area.x, static_cast<int>(std::ceil(lo))),
              xe = std::min(area.x + area.w, static_cast<int>(std::ceil(hi)));
    if (xe <= xs) continue;
    // Along the span the texel position moves by a fixed step: 16.16 fixed point.
    constexpr double kOne = 65536.0;
    const Span span{texels,
                    stride,
                    lastCol,
                    lastRow,
                    static_cast<int32_t>(std::lround((ub + (s0 + xs * sx) * du) * kOne)),
                    static_cast<int32_t>(std::lround((vb + (t0 + xs * tx) * dv) * kOne)),
                    static_cast<int32_t>(std::lround(sx * du * kOne)),
                    static_cast<int32_t>(std::lround(tx * dv * kOne)),
                    quad.alpha};
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) +
                                            static_cast<ptrdiff_t>(y) * screen->pitch);
    BlendSpan(span, row + xs, xe - xs);
  }
}

}  // namespace engine

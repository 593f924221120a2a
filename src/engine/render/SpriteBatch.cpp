/*
 * Turns quads given in design pixels into copies, triangles and fills in output pixels, recorded
 * in list_. The Draw overload for atlas regions picks a blend mode and hands on to the texture
 * overload, which trims the source, places the pivot and uses a plain copy when nothing is turned
 * or mirrored. DrawRadial builds a triangle fan of its own, and falls back to Draw for a full
 * turn.
 */
#include "engine/render/SpriteBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/render/TextureAtlas.h"

namespace engine {
namespace {
Uint8 Byte(float v) { return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

void SpriteBatch::Draw(const AtlasRegion& region, const Quad& q, Vector2 partMin, Vector2 partMax) {
  // From 0.999 up, Byte already yields 255 (254.7 + 0.5, cut to a whole number), so the tint no
  // longer lets anything through and blending can be skipped.
  const bool plain = region.opaque && q.color.a >= 0.999f;
  Draw(region.texture, 0, region.rect, q, partMin, partMax, plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SpriteBatch::Draw(SDL_Texture* texture, uint64_t serial, const SDL_Rect& source, const Quad& q,
                       Vector2 partMin, Vector2 partMax, SDL_BlendMode blend) {
  if (!texture || q.color.a <= 0.002f) return;
  const float w = std::abs(q.size.x) * box_.scale, h = std::abs(q.size.y) * box_.scale;
  if (w < 0.01f || h < 0.01f || partMax.x <= partMin.x || partMax.y <= partMin.y) return;
  // The part of the picture, in texture pixels (textures run top down).
  const float sw = static_cast<float>(source.w), sh = static_cast<float>(source.h);
  // Parts are given bottom up but rows run top down, hence 1 - partMax.y: the bottom quarter
  // (partMax.y = 0.25) of a 40-pixel-high source starts at row 30 and is 10 rows high.
  SDL_Rect src{source.x + static_cast<int>(std::lround(partMin.x * sw)),
               source.y + static_cast<int>(std::lround((1 - partMax.y) * sh)),
               static_cast<int>(std::lround((partMax.x - partMin.x) * sw)),
               static_cast<int>(std::lround((partMax.y - partMin.y) * sh))};
  // A thin part can round to no texture pixels at all.
  if (src.w <= 0 || src.h <= 0) return;
  const Vector2 at = box_.ToOutput(q.centre);
  // The pivot within the drawn part, measured top down as SDL wants it.
  const float px = (q.pivot.x - partMin.x) * w, py = (partMax.y - q.pivot.y) * h;
  const SDL_FRect dst{at.x - px, at.y - py, (partMax.x - partMin.x) * w, (partMax.y - partMin.y) * h};
  const SDL_Color tint{Byte(q.color.r), Byte(q.color.g), Byte(q.color.b), Byte(q.color.a)};
  if (q.rotation == 0 && q.size.x > 0 && q.size.y > 0) {
    list_.Copy(texture, serial, src, dst, tint, blend);
    return;
  }
  // Turned or mirrored pictures go as two triangles: the renderers' own
  // rotation builds scratch pictures for every copy on a software renderer.
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  float u0 = static_cast<float>(src.x) / static_cast<float>(tw),
        u1 = static_cast<float>(src.x + src.w) / static_cast<float>(tw);
  float v0 = static_cast<float>(src.y) / static_cast<float>(th),
        v1 = static_cast<float>(src.y + src.h) / static_cast<float>(th);
  // The size's sign was dropped from w and h, so mirroring happens here, by swapping texture
  // coordinates inside an unchanged rectangle.
  if (q.size.x < 0) std::swap(u0, u1);
  if (q.size.y < 0) std::swap(v0, v1);
  // Negated because output y runs down, while the quad's rotation counts counter-clockwise with y
  // up.
  const float turn = -q.rotation * Mathf::Deg2Rad, cs = std::cos(turn), sn = std::sin(turn);
  auto corner = [&](float x, float y, float u, float v) {  // x, y: from the picture's top left, output pixels
    const float dx = x - px, dy = y - py;
    return SDL_Vertex{{at.x + dx * cs - dy * sn, at.y + dx * sn + dy * cs}, tint, {u, v}};
  };
  const SDL_Vertex a = corner(0, 0, u0, v0), b = corner(dst.w, 0, u1, v0), c = corner(dst.w, dst.h, u1, v1),
                   d = corner(0, dst.h, u0, v1);
  const SDL_Vertex triangles[6] = {a, b, c, a, c, d};
  list_.Triangles(texture, serial, triangles, 6, blend);
}

void SpriteBatch::DrawRadial(const AtlasRegion& region, const Quad& q, float fill) {
  if (fill <= 0 || q.color.a <= 0.002f) return;
  if (fill >= 1) return Draw(region, q);
  const float hw = std::abs(q.size.x) / 2, hh = std::abs(q.size.y) / 2;
  // The rectangle's centre in design pixels, and the corners' angles so the sweep's edge follows them.
  const Vector2 mid{q.centre.x + (0.5f - q.pivot.x) * std::abs(q.size.x),
                    q.centre.y + (0.5f - q.pivot.y) * std::abs(q.size.y)};
  // Angles run clockwise from the top, so the top right corner lies at atan2(hw, hh), which is 45
  // degrees for a square; the other three follow by symmetry.
  const float corner = std::atan2(hw, hh) / Mathf::Deg2Rad;
  std::vector<float> angles;
  const float end = fill * 360;
  for (float a = 0; a < end; a += 7.5f) angles.push_back(a);
  // Without a vertex on each corner the sweep has passed, a triangle would cut straight across it.
  // A repeated angle only adds a triangle with no area.
  for (float c : {corner, 180 - corner, 180 + corner, 360 - corner})
    if (c < end) angles.push_back(c);
  angles.push_back(end);
  std::sort(angles.begin(), angles.end());
  const SDL_Color tint{Byte(q.color.r), Byte(q.color.g), Byte(q.color.b), Byte(q.color.a)};
  int tw = 0, th = 0;
  SDL_QueryTexture(region.texture, nullptr, nullptr, &tw, &th);
  const float r = -q.rotation * Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
  auto vertex = [&](float lx, float ly) {  // lx, ly: from the centre, design pixels, y up
    const Vector2 out = box_.ToOutput({mid.x + lx, mid.y + ly});
    const Vector2 c = box_.ToOutput(mid);
    const float dx = out.x - c.x, dy = out.y - c.y;
    const float u =
        (static_cast<float>(region.rect.x) + (lx / (2 * hw) + 0.5f) * static_cast<float>(region.rect.w)) /
        static_cast<float>(tw);
    // ly points up and texture rows run down, so the top edge (ly = hh) maps to the region's first
    // row.
    const float v =
        (static_cast<float>(region.rect.y) + (0.5f - ly / (2 * hh)) * static_cast<float>(region.rect.h)) /
        static_cast<float>(th);
    return SDL_Vertex{{c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs}, tint, {u, v}};
  };
  fan_.clear();
  const SDL_Vertex centre = vertex(0, 0);
  SDL_Vertex prev{};
  for (size_t i = 0; i < angles.size(); ++i) {
    const float a = angles[i] * Mathf::Deg2Rad, dx = std::sin(a), dy = std::cos(a);
    // Distance along the ray to the nearer edge. With hw = 50 and hh = 20, 45 degrees meets the
    // top edge at (20, 20) and 90 degrees the right edge at (50, 0); the 1e30 stands in for an
    // edge the ray runs parallel to.
    const float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f,
                             std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f);
    const SDL_Vertex p = vertex(dx * t, dy * t);
    if (i > 0) fan_.insert(fan_.end(), {centre, prev, p});
    prev = p;
  }
  list_.Triangles(region.texture, 0, fan_.data(), static_cast<int>(fan_.size()), SDL_BLENDMODE_BLEND);
}

void SpriteBatch::FillRect(Vector2 min, Vector2 max, Color color) {
  if (color.a <= 0.002f) return;
  // Output y runs down, so the design rectangle's top left (min.x, max.y) becomes the output
  // origin and the height comes out positive.
  const Vector2 a = box_.ToOutput({min.x, max.y}), b = box_.ToOutput({max.x, min.y});
  const SDL_FRect r{a.x, a.y, b.x - a.x, b.y - a.y};
  // An opaque fill is a plain store; blending it would read every pixel back.
  list_.Fill(r, {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)},
             color.a >= 0.999f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

}  // namespace engine

#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/render/ScaledPictures.h"

namespace engine {
namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

// Takes the float's representation, so 0.0 and -0.0 hash differently though they compare equal;
// Same then reports them as different.
uint64_t Bits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

uint64_t Bits(SDL_Color c) {
  return static_cast<uint64_t>(c.r) | static_cast<uint64_t>(c.g) << 8 | static_cast<uint64_t>(c.b) << 16 |
         static_cast<uint64_t>(c.a) << 24;
}

// The whole output pixels a float rectangle can reach, with a pixel to spare
// for the renderer's rounding.
SDL_Rect Reach(float x0, float y0, float x1, float y1) {
  // From 10.2 to 20.5 this gives 9 to 22, a width of 13.
  const int l = static_cast<int>(std::floor(x0)) - 1, t = static_cast<int>(std::floor(y0)) - 1;
  const int r = static_cast<int>(std::ceil(x1)) + 1, b = static_cast<int>(std::ceil(y1)) + 1;
  return {l, t, r - l, b - t};
}

// Sizes and places that are whole pixels but for float rounding are made
// whole: the software renderer cuts fractions off, so 539.9999 would shrink a
// picture by a pixel and send it through the resampling copy.
float Snap(float v) {
  const float r = std::round(v);
  return std::abs(v - r) < 1e-3f ? r : v;
}

SDL_FRect Snap(const SDL_FRect& r) { return {Snap(r.x), Snap(r.y), Snap(r.w), Snap(r.h)}; }

// The rectangle between its edges each rounded to the nearest whole pixel:
// two pictures that meet at an edge meet on the screen too, which cutting
// the place and the width off apart does not give (a picture at 10.6 wide
// 20.6 would end at 30, the next one begin at 31).
SDL_FRect WholeEdges(const SDL_FRect& r) {
  const float x0 = std::round(r.x), y0 = std::round(r.y);
  return {x0, y0, std::round(r.x + r.w) - x0, std::round(r.y + r.h) - y0};
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool SameRect(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
bool SameColor(SDL_Color a, SDL_Color b) { return Bits(a) == Bits(b); }
constexpr SDL_Color kWhite{255, 255, 255, 255};

// The copy an upright picture given as two triangles (a b c, a c d, as the
// sprite batch writes them; one colour, not mirrored) amounts to. The
// software renderer itself draws such triangles as that copy, resampled
// within the clip it gets, which with smooth scaling moves the texels a
// region's edge cuts; as a copy it is resampled once at its whole size,
// like every other. Only where its corners fall on whole texels, so that
// every renderer draws the copy as it drew the triangles.
std::optional<std::pair<SDL_Rect, SDL_FRect>> UprightCopy(SDL_Texture* texture, const SDL_Vertex* v,
                                                          int count) {
  int tw = 0, th = 0;
  if (count != 6 || !texture || SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0)
    return std::nullopt;
  const SDL_Vertex &a = v[0], &b = v[1], &c = v[2], &d = v[5];
  auto same = [](const SDL_Vertex& p, const SDL_Vertex& q) {
    return p.position.x == q.position.x && p.position.y == q.position.y && p.tex_coord.x == q.tex_coord.x &&
           p.tex_coord.y == q.tex_coord.y && SameColor(p.color, q.color);
  };
  if (!same(v[3], a) || !same(v[4], c) || !SameColor(a.color, b.color) || !SameColor(a.color, d.color))
    return std::nullopt;
  const bool upright = a.position.y == b.position.y && b.position.x == c.position.x &&
                       c.position.y == d.position.y && d.position.x == a.position.x &&
                       a.position.x < b.position.x && a.position.y < d.position.y;
  const bool plain = a.tex_coord.y == b.tex_coord.y && b.tex_coord.x == c.tex_coord.x &&
                     c.tex_coord.y == d.tex_coord.y && d.tex_coord.x == a.tex_coord.x &&
                     a.tex_coord.x < b.tex_coord.x && a.tex_coord.y < d.tex_coord.y;
  if (!upright || !plain) return std::nullopt;
  const float x0 = a.tex_coord.x * static_cast<float>(tw), x1 = c.tex_coord.x * static_cast<float>(tw);
  const float y0 = a.tex_coord.y * static_cast<float>(th), y1 = c.tex_coord.y * static_cast<float>(th);
  for (float t : {x0, x1, y0, y1})
    if (t != std::floor(t)) return std::nullopt;
  return std::make_pair(
      SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
               static_cast<int>(y1 - y0)},
      SDL_FRect{a.position.x, a.position.y, c.position.x - a.position.x, c.position.y - a.position.y});
}

}  // namespace

SDL_Rect DrawnPixels(const SDL_FRect& r) {
  return {static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
          std::max(static_cast<int>(r.h), 1)};
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

void DrawList::Clear() {
  commands_.clear();
  vertices_.clear();
  // Resets the clip as well, so one frame's last clip does not carry over into the next.
  clip_ = {0, 0, 1 << 20, 1 << 20};
}

bool DrawList::Overwrites(size_t i, const SDL_Rect& area) const {
  const DrawCommand& c = commands_[i];
  const SDL_Rect drawn = DrawnPixels(c.dst);
  SDL_Rect painted;
  return c.kind != DrawCommand::Kind::Geometry && c.blend == SDL_BLENDMODE_NONE &&
         SDL_IntersectRect(&c.clip, &drawn, &painted) && Contains(painted, area);
}

void DrawList::DropHidden() {
  // From the last command back, against the largest few that overwrite what
  // lies under them (a frame has only a handful: backgrounds, an ad's).
  constexpr size_t kCovers = 4;
  SDL_Rect covers[kCovers];
  size_t count = 0;
  auto area = [](const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; };
  auto hidden = [&](const SDL_Rect& r) {
    for (size_t k = 0; k < count; ++k)
      if (Contains(covers[k], r)) return true;
    return false;
  };
  std::vector<bool> drop;  // made once something is hidden
  for (size_t i = commands_.size(); i-- > 0;) {
    const DrawCommand& c = commands_[i];
    if (hidden(c.bounds)) {
      if (drop.empty()) drop.assign(commands_.size(), false);
      drop[i] = true;
      continue;
    }
    if (c.covers.w <= 0 || c.covers.h <= 0) continue;
    if (count < kCovers) {
      covers[count++] = c.covers;
      continue;
    }
    size_t smallest = 0;
    for (size_t k = 1; k < kCovers; ++k)
      if (area(covers[k]) < area(covers[smallest])) smallest = k;
    if (area(c.covers) > area(covers[smallest])) covers[smallest] = c.covers;
  }
  if (drop.empty()) return;
  size_t kept = 0;
  for (size_t i = 0; i < commands_.size(); ++i)
    if (!drop[i]) commands_[kept++] = commands_[i];
  commands_.resize(kept);
}

void DrawList::Finish(DrawCommand& c, SDL_Rect reach) {
  c.clip = clip_;
  if (!SDL_IntersectRect(&reach, &clip_, &c.bounds)) c.bounds = {0, 0, 0, 0};
  if (c.blend == SDL_BLENDMODE_NONE && c.kind != DrawCommand::Kind::Geometry) {
    const SDL_Rect drawn = DrawnPixels(c.dst);
    const SDL_Rect inner{drawn.x + 1, drawn.y + 1, drawn.w - 2, drawn.h - 2};
    if (!SDL_IntersectRect(&inner, &clip_, &c.covers)) c.covers = {0, 0, 0, 0};
  }
  uint64_t h = static_cast<uint64_t>(c.kind) | static_cast<uint64_t>(c.blend) << 8;
  h = Mix(h, reinterpret_cast<uintptr_t>(c.texture));
  h = Mix(h, c.serial);
  for (int v : {c.src.x, c.src.y, c.src.w, c.src.h, c.clip.x, c.clip.y, c.clip.w, c.clip.h})
    h = Mix(h, static_cast<uint32_t>(v));
  for (float v : {c.dst.x, c.dst.y, c.dst.w, c.dst.h}) h = Mix(h, Bits(v));
  h = Mix(h, Bits(c.color));
  for (uint32_t i = 0; i < c.vertexCount; ++i) {
    const SDL_Vertex& v = vertices_[c.firstVertex + i];
    for (float f : {v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y}) h = Mix(h, Bits(f));
    h = Mix(h, Bits(v.color));
  }
  c.hash = h;
  commands_.push_back(c);
}

void DrawList::Copy(SDL_Texture* texture, uint64_t serial, const SDL_Rect& src, const SDL_FRect& dst,
                    SDL_Color color, SDL_BlendMode blend) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Copy;
  c.blend = blend;
  c.texture = texture;
  c.serial = serial;
  c.src = src;
  c.dst = wholePixels_ ? WholeEdges(dst) : Snap(dst);
  c.color = color;
  // The software renderer copies row for row only when the whole-pixel
  // sizes agree; otherwise it resamples.
  c.resampled =
      std::max(static_cast<int>(c.dst.w), 1) != src.w || std::max(static_cast<int>(c.dst.h), 1) != src.h;
  Finish(c, Reach(c.dst.x, c.dst.y, c.dst.x + c.dst.w, c.dst.y + c.dst.h));
}

void DrawList::Triangles(SDL_Texture* texture, uint64_t serial, const SDL_Vertex* vertices, int count,
                         SDL_BlendMode blend) {
  if (count < 3) return;
  if (const auto copy = UprightCopy(texture, vertices, count))
    return Copy(texture, serial, copy->first, copy->second, vertices[0].color, blend);
  DrawCommand c;
  c.kind = DrawCommand::Kind::Geometry;
  c.blend = blend;
  c.texture = texture;
  c.serial = serial;
  c.firstVertex = static_cast<uint32_t>(vertices_.size());
  c.vertexCount = static_cast<uint32_t>(count);
  float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
  for (int i = 0; i < count; ++i) {
    vertices_.push_back(vertices[i]);
    x0 = std::min(x0, vertices[i].position.x);
    x1 = std::max(x1, vertices[i].position.x);
    y0 = std::min(y0, vertices[i].position.y);
    y1 = std::max(y1, vertices[i].position.y);
  }
  Finish(c, Reach(x0, y0, x1, y1));
}

void DrawList::Fill(const SDL_FRect& rect, SDL_Color color, SDL_BlendMode blend) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Fill;
  c.blend = blend;
  c.dst = wholePixels_ ? WholeEdges(rect) : Snap(rect);
  c.color = color;
  Finish(c, Reach(c.dst.x, c.dst.y, c.dst.x + c.dst.w, c.dst.y + c.dst.h));
}

bool DrawList::Same(size_t i, const DrawList& other, size_t j) const {
  const DrawCommand& a = commands_[i];
  const DrawCommand& b = other.commands_[j];
  if (a.hash != b.hash || a.kind != b.kind || a.blend != b.blend || a.texture != b.texture ||
      a.serial != b.serial || !SameRect(a.src, b.src) || !SameRect(a.dst, b.dst) ||
      !SameRect(a.clip, b.clip) || !SameColor(a.color, b.color) || a.vertexCount != b.vertexCount)
    return false;
  for (uint32_t k = 0; k < a.vertexCount; ++k) {
    const SDL_Vertex& u = vertices_[a.firstVertex + k];
    const SDL_Vertex& v = other.vertices_[b.firstVertex + k];
    if (u.position.x != v.position.x || u.position.y != v.position.y || u.tex_coord.x != v.tex_coord.x ||
        u.tex_coord.y != v.tex_coord.y || !SameColor(u.color, v.color))
      return false;
  }
  return true;
}

bool DrawList::Replay(SDL_Renderer* renderer, size_t i, const SDL_Rect& clip, ScaledPictures* scaled) const {
  const DrawCommand& c = commands_[i];
  bool straight = true;
  switch (c.kind) {
    case DrawCommand::Kind::Copy: {
      SDL_Texture* texture = c.texture;
      const SDL_Rect* src = &c.src;
      SDL_Color color = c.color;
      // Placed where the renderer itself would put it.
      const SDL_Rect whole = DrawnPixels(c.dst);
      const bool tinted =
          !SameColor(c.color, kWhite) && (c.blend == SDL_BLENDMODE_BLEND || c.blend == SDL_BLENDMODE_NONE);
      SDL_Texture* picture = nullptr;
      if (tinted && scaled) picture = scaled->Get(c.texture, c.serial, c.src, whole.w, whole.h, c.color);
      if (picture) {
        color = kWhite;
      } else if (c.resampled && scaled) {
        picture = scaled->Get(c.texture, c.serial, c.src, whole.w, whole.h);
        straight = picture != nullptr;
      }
      if (picture) {
        texture = picture;
        src = nullptr;
      }
      SDL_RenderSetClipRect(renderer, &clip);
      SDL_SetTextureBlendMode(texture, c.blend);
      SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
      SDL_SetTextureAlphaMod(texture, color.a);
      if (src)
        SDL_RenderCopyF(renderer, texture, src, &c.dst);
      else
        SDL_RenderCopy(renderer, texture, nullptr, &whole);
      break;
    }
    case DrawCommand::Kind::Geometry:
      SDL_RenderSetClipRect(renderer, &clip);
      SDL_SetTextureBlendMode(c.texture, c.blend);
      SDL_SetTextureColorMod(c.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(c.texture, 255);
      SDL_RenderGeometry(renderer, c.texture, &vertices_[c.firstVertex], static_cast<int>(c.vertexCount),
                         nullptr, 0);
      break;
    case DrawCommand::Kind::Fill:
      SDL_RenderSetClipRect(renderer, &clip);
      SDL_SetRenderDrawBlendMode(renderer, c.blend);
      SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRectF(renderer, &c.dst);
      break;
  }
  return straight;
}

}  // namespace engine

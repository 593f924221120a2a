/*
 * Fills the bars around a letterboxed scene by stretching the scene's outermost pixel column or
 * row across each. Add must run once the scene's commands are in the list: for each bar it gathers
 * those that reach the edge line, has Draw paint them into a picture one pixel thick, and appends
 * a copy of that picture to the same list. A picture is painted again only when its gathered
 * commands, size or validity changed.
 */
#include "engine/render/LetterboxBars.h"

#include <vector>

namespace engine {
namespace {

// The commands among the first `count` of `list` that reach `line`, moved so
// that `line`'s corner is the origin of a picture of its size.
void Gather(const DrawList& list, size_t count, const SDL_Rect& line, DrawList& out) {
  out.Clear();
  const SDL_Rect picture{0, 0, line.w, line.h};
  // With the line at x = 899, a picture drawn at x = 850 moves to -49, so its column 49 lands on
  // the only column kept.
  const auto dx = static_cast<float>(-line.x), dy = static_cast<float>(-line.y);
  std::vector<SDL_Vertex> moved;
  for (size_t i = 0; i < count; ++i) {
    const DrawCommand& c = list.commands()[i];
    SDL_Rect reach, clip{c.clip.x - line.x, c.clip.y - line.y, c.clip.w, c.clip.h};
    if (!SDL_IntersectRect(&c.bounds, &line, &reach) || !SDL_IntersectRect(&clip, &picture, &clip)) continue;
    out.SetClip(clip);
    const SDL_FRect dst{c.dst.x + dx, c.dst.y + dy, c.dst.w, c.dst.h};
    switch (c.kind) {
      case DrawCommand::Kind::Copy:
        out.Copy(c.texture, c.serial, c.src, dst, c.color, c.blend);
        break;
      case DrawCommand::Kind::Fill:
        out.Fill(dst, c.color, c.blend);
        break;
      case DrawCommand::Kind::Geometry:
        moved.assign(list.vertices(c), list.vertices(c) + c.vertexCount);
        for (SDL_Vertex& v : moved) v.position = {v.position.x + dx, v.position.y + dy};
        out.Triangles(c.texture, c.serial, moved.data(), static_cast<int>(moved.size()), c.blend);
        break;
    }
  }
}

bool SameList(const DrawList& a, const DrawList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!a.Same(i, b, i)) return false;
  return true;
}

}  // namespace

LetterboxBars::~LetterboxBars() {
  for (Edge& e : edges_)
    if (e.picture) SDL_DestroyTexture(e.picture);
}

// The textures stay allocated; the cleared flag alone makes the next Draw repaint them.
void LetterboxBars::Invalidate() {
  for (Edge& e : edges_) e.valid = false;
}

void LetterboxBars::Add(SDL_Renderer* renderer, DrawList& list, const Letterbox& box, int width, int height) {
  const auto left = static_cast<int>(box.offsetX), top = static_cast<int>(box.offsetY);
  const auto w = static_cast<int>(box.designWidth * box.scale + 0.5f);
  const auto h = static_cast<int>(box.designHeight * box.scale + 0.5f);
  // An offset of 0.5 with a scene 800 wide on a screen of 801 gives left = 0: the first bar is
  // empty and skipped below, the second is the one pixel at x = 800.
  if (box.offsetX >= 0.5f) {
    edges_[0].bar = {0, 0, left, height};
    edges_[0].line = {left, 0, 1, height};
    edges_[1].bar = {left + w, 0, width - left - w, height};
    edges_[1].line = {left + w - 1, 0, 1, height};
  } else if (box.offsetY >= 0.5f) {
    edges_[0].bar = {0, 0, width, top};
    edges_[0].line = {0, top, width, 1};
    edges_[1].bar = {0, top + h, width, height - top - h};
    edges_[1].line = {0, top + h - 1, width, 1};
  } else {
    return;  // no bars: the scene covers every pixel
  }
  // Taken before the loop, so the second bar gathers from the scene alone and not from the first
  // bar's copy.
  const size_t scene = list.size();
  for (Edge& e : edges_) {
    if (e.bar.w <= 0 || e.bar.h <= 0) continue;
    Gather(list, scene, e.line, gathered_);
    const bool drawn = Draw(renderer, e);
    list.SetClip(e.bar);
    const SDL_FRect bar{static_cast<float>(e.bar.x), static_cast<float>(e.bar.y), static_cast<float>(e.bar.w),
                        static_cast<float>(e.bar.h)};
    if (drawn)
      list.Copy(e.picture, e.serial, {0, 0, e.line.w, e.line.h}, bar, {255, 255, 255, 255},
                SDL_BLENDMODE_NONE);
    else
      list.Fill(bar, {0, 0, 0, 255}, SDL_BLENDMODE_NONE);
  }
}

bool LetterboxBars::Draw(SDL_Renderer* renderer, Edge& e) {
  if (e.valid && e.pictureW == e.line.w && e.pictureH == e.line.h && SameList(gathered_, e.drawn))
    return true;
  if (!e.picture || e.pictureW != e.line.w || e.pictureH != e.line.h) {
    if (e.picture) SDL_DestroyTexture(e.picture);
    e.picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, e.line.w, e.line.h);
    e.pictureW = e.line.w;
    e.pictureH = e.line.h;
    e.valid = false;
    if (!e.picture) return false;
  }
  // The caller may be drawing into a texture of its own, so its target is put back afterwards.
  SDL_Texture* target = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, e.picture) != 0) return false;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  // Copied before painting, because Paint empties the list it is given.
  e.drawn = gathered_;
  // One painter serves both edges, so what it remembers may belong to the other picture.
  painter_.Invalidate();
  painter_.Paint(renderer, gathered_, e.line.w, e.line.h, false);
  SDL_SetRenderTarget(renderer, target);
  // A repaint keeps the same texture pointer; the new serial tells the new content apart.
  e.serial = ++serials_;
  e.valid = true;
  return true;
}

}  // namespace engine

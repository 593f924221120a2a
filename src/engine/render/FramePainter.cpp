#include "engine/render/FramePainter.h"

#include <algorithm>

namespace engine {
namespace {

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

// Overlapping or side by side: one region draws both for less.
bool Touch(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

}  // namespace

int64_t FramePainter::lastPixels() const {
  int64_t n = 0;
  for (const SDL_Rect& r : regions_) n += static_cast<int64_t>(r.w) * r.h;
  return n;
}

void FramePainter::FindChanges(const DrawList& now) {
  const std::vector<DrawCommand>& was = previous_.commands();
  byHash_.clear();
  for (uint32_t j = 0; j < was.size(); ++j) byHash_.emplace_back(was[j].hash, j);
  std::sort(byHash_.begin(), byHash_.end());
  std::vector<bool> kept(was.size(), false);
  // Unchanged commands must keep their order: each is matched with the
  // earliest same command of the last frame after the one matched before it.
  int64_t last = -1;
  for (size_t i = 0; i < now.size(); ++i) {
    const DrawCommand& c = now.commands()[i];
    const auto it = std::lower_bound(byHash_.begin(), byHash_.end(),
                                     std::make_pair(c.hash, static_cast<uint32_t>(last + 1)));
    if (it != byHash_.end() && it->first == c.hash && now.Same(i, previous_, it->second)) {
      last = it->second;
      kept[it->second] = true;
    } else if (!Empty(c.bounds)) {
      regions_.push_back(c.bounds);
    }
  }
  for (size_t j = 0; j < was.size(); ++j)
    if (!kept[j] && !Empty(was[j].bounds)) regions_.push_back(was[j].bounds);
}

void FramePainter::Merge() {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < regions_.size(); ++i)
      for (size_t j = i + 1; j < regions_.size();) {
        if (Touch(regions_[i], regions_[j])) {
          regions_[i] = Union(regions_[i], regions_[j]);
          regions_[j] = regions_.back();
          regions_.pop_back();
          merged = true;
        } else {
          ++j;
        }
      }
  }
}

void FramePainter::Invalidate() {
  valid_ = false;
  if (scaled_) scaled_->Clear();
}

void FramePainter::Paint(SDL_Renderer* renderer, DrawList& list, int width, int height, bool keepsPicture) {
  const SDL_Rect screen{0, 0, width, height};
  regions_.clear();
  if (keepsPicture && valid_ && width == width_ && height == height_) {
    FindChanges(list);
    Merge();
    for (SDL_Rect& r : regions_)
      if (!SDL_IntersectRect(&r, &screen, &r)) r = {0, 0, 0, 0};
    if (static_cast<double>(lastPixels()) > kWholeShare * width * height) regions_.assign(1, screen);
  } else {
    regions_.assign(1, screen);
  }
  if (keepsPicture && !scaled_) scaled_ = std::make_unique<ScaledPictures>(renderer);
  bool exact = true;
  for (const SDL_Rect& r : regions_) {
    if (Empty(r)) continue;
    // What an unblended picture over the whole region overwrites need not be drawn.
    size_t first = list.size();
    while (first > 0 && !Contains(list.commands()[first - 1].covers, r)) --first;
    if (first > 0) --first;
    for (size_t i = first; i < list.size(); ++i) {
      const DrawCommand& c = list.commands()[i];
      SDL_Rect clip;
      if (!SDL_HasIntersection(&c.bounds, &r) || !SDL_IntersectRect(&r, &c.clip, &clip)) continue;
      exact &= list.Replay(renderer, i, clip, keepsPicture ? scaled_.get() : nullptr);
    }
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  if (scaled_) scaled_->EndFrame();
  std::swap(previous_, list);
  list.Clear();
  // A copy resampled straight, clipped, may not match its neighbours: all again next time.
  valid_ = exact;
  width_ = width;
  height_ = height;
}

}  // namespace engine

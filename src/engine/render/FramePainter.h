// Puts a frame's draw list on the screen. Where the renderer keeps its
// picture from one frame to the next (the software renderer draws into the
// window's own pixels), only the regions where this frame's list differs
// from the last one's are drawn again: each is cleared by the list's own
// opaque fills and gets every command that reaches into it, in order, clipped
// to it. A level where a character walks and a bee flies then costs a few
// small regions a frame instead of every large picture blended again.
//
// A command counts as unchanged when the last frame drew the very same one
// and everything unchanged before it kept its order, so a pixel outside the
// regions is covered by the same commands in the same order as before.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/ScaledPictures.h"

namespace engine {

class FramePainter {
 public:
  // Above this share of the screen, one redraw of everything is cheaper.
  static constexpr double kWholeShare = 0.6;

  // Draws `list` into the renderer's current target of `width` by `height`
  // pixels; `keepsPicture` says whether that target still holds the last
  // frame painted here (and so whether resampled copies are kept resampled).
  // Takes the list's contents (the list comes back empty).
  void Paint(SDL_Renderer* renderer, DrawList& list, int width, int height, bool keepsPicture);
  // The next frame is drawn whole (the target lost its picture).
  void Invalidate();

  // The regions drawn last frame; the whole screen when it was drawn whole.
  const std::vector<SDL_Rect>& lastRegions() const { return regions_; }
  int64_t lastPixels() const;

 private:
  void FindChanges(const DrawList& now);
  void Merge();

  DrawList previous_;
  std::unique_ptr<ScaledPictures> scaled_;
  bool valid_ = false;
  int width_ = 0, height_ = 0;
  std::vector<SDL_Rect> regions_;
  std::vector<std::pair<uint64_t, uint32_t>> byHash_;  // the last list's commands by hash, then index
};

}  // namespace engine

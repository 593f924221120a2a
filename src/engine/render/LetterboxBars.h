// The bars beside the design screen (or above and below it) in the scene's
// own colours rather than black: each bar shows the design's outermost column
// (or row) of pixels stretched across it, so the sky, the ground and the
// banner run on to the window's edges, dimmed with the scene under a popup.
//
// The edge is drawn into a picture one pixel wide (or high) by the commands
// of the frame that reach it, moved over it, and again only when those
// commands changed; the bar is one stretched copy of that picture, whose
// serial changes with it, so a painter that draws only what changed draws
// the bars only when their edge did.
#pragma once
#include <SDL2/SDL.h>

#include <array>
#include <cstdint>

#include "engine/platform/Letterbox.h"
#include "engine/render/DrawList.h"
#include "engine/render/FramePainter.h"

namespace engine {

class LetterboxBars {
 public:
  LetterboxBars() = default;
  ~LetterboxBars();
  LetterboxBars(const LetterboxBars&) = delete;
  LetterboxBars& operator=(const LetterboxBars&) = delete;

  // Adds the bars to `list`, the frame recorded for the design screen inside
  // `box` on an output of `width` by `height` pixels; draws their edges with
  // `renderer` first when they changed. Where the renderer cannot draw into a
  // picture the bars are black.
  void Add(SDL_Renderer* renderer, DrawList& list, const Letterbox& box, int width, int height);
  // The renderer lost what it had drawn into pictures.
  void Invalidate();

 private:
  struct Edge {
    SDL_Rect bar{};   // the bar, in output pixels
    SDL_Rect line{};  // the design's pixels it shows: one column or one row
    DrawList drawn;   // the commands last drawn into the picture
    SDL_Texture* picture = nullptr;
    int pictureW = 0, pictureH = 0;
    uint64_t serial = 0;
    bool valid = false;
  };
  // Draws `gathered_` into the edge's picture unless it holds that already.
  bool Draw(SDL_Renderer* renderer, Edge& edge);
  std::array<Edge, 2> edges_;
  DrawList gathered_;
  FramePainter painter_;
  uint64_t serials_ = 0;
};

}  // namespace engine

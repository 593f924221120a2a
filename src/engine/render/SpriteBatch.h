// Puts atlas pictures and text on the window: positions and sizes in design
// pixels (origin bottom left, y up), scaled into the letterboxed screen, with
// tint, alpha, rotation and mirroring. What it draws is written into a draw
// list, which a painter then puts on the screen.
#pragma once
#include <SDL2/SDL.h>

#include <vector>

#include "engine/render/DrawList.h"
#include "engine/platform/Letterbox.h"
#include "engine/core/Math.h"

namespace engine {

struct AtlasRegion;

struct Quad {
  Vector2 centre;             // design pixels, where the pivot lands
  Vector2 size;               // design pixels; negative mirrors
  Vector2 pivot{0.5f, 0.5f};  // 0..1 from the bottom left
  float rotation = 0;         // degrees, counter-clockwise
  Color color{};
};

class SpriteBatch {
 public:
  SpriteBatch(DrawList& list, const Letterbox& box) : list_(list), box_(box) {}
  // `part` selects a sub-rectangle of the picture (0..1, origin bottom left), for fills.
  void Draw(const AtlasRegion& region, const Quad& q, Vector2 partMin = {0, 0}, Vector2 partMax = {1, 1});
  // `serial` tells the texture apart from others that had its address (text).
  void Draw(SDL_Texture* texture, uint64_t serial, const SDL_Rect& source, const Quad& q,
            Vector2 partMin = {0, 0}, Vector2 partMax = {1, 1}, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
  // The part of the picture swept clockwise from the top through `fill` of a turn (a countdown ring).
  void DrawRadial(const AtlasRegion& region, const Quad& q, float fill);
  // A plain rectangle, axis aligned, corners in design pixels.
  void FillRect(Vector2 min, Vector2 max, Color color);
  const Letterbox& box() const { return box_; }

 private:
  DrawList& list_;
  Letterbox box_;
  std::vector<SDL_Vertex> fan_;
};

}  // namespace engine

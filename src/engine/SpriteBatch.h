// Puts atlas pictures and text on the window: positions and sizes in design
// pixels (origin bottom left, y up), scaled into the letterboxed screen, with
// tint, alpha, rotation and mirroring.
#pragma once
#include <SDL2/SDL.h>

#include <vector>

#include "engine/Letterbox.h"
#include "engine/Math.h"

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
  SpriteBatch(SDL_Renderer* renderer, const Letterbox& box) : renderer_(renderer), box_(box) {}
  // `part` selects a sub-rectangle of the picture (0..1, origin bottom left), for fills.
  void Draw(const AtlasRegion& region, const Quad& q, Vector2 partMin = {0, 0}, Vector2 partMax = {1, 1});
  void Draw(SDL_Texture* texture, const SDL_Rect& source, const Quad& q, Vector2 partMin = {0, 0},
            Vector2 partMax = {1, 1});
  // The part of the picture swept clockwise from the top through `fill` of a turn (a countdown ring).
  void DrawRadial(const AtlasRegion& region, const Quad& q, float fill);
  // A plain rectangle, axis aligned, corners in design pixels.
  void FillRect(Vector2 min, Vector2 max, Color color);
  const Letterbox& box() const { return box_; }
  int drawCalls() const { return drawCalls_; }

 private:
  SDL_Renderer* renderer_;
  Letterbox box_;
  int drawCalls_ = 0;
  std::vector<SDL_Vertex> fan_;
};

}  // namespace engine

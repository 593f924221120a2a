// One piece of the game's art: a sprite name, its size in design pixels (100
// to a world unit at the design resolution) and the code that paints it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/render/PixelImage.h"

namespace engine {

struct SpriteArt {
  std::string name;
  float width = 100, height = 100;  // design pixels
  float density = 1;                // texture pixels per design pixel
  std::function<void(PixelImage&)> paint;
};

// Design pixels per world unit: the design screen is 1920 pixels high and the
// game's camera shows 19.2 units.
constexpr float kPixelsPerUnit = 100;

}  // namespace engine

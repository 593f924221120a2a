// Fits the portrait design screen into a window of any shape: one uniform
// scale, centred, with bars on the spare sides. Converts between design pixels
// (origin bottom left, y up, as Input and Camera use) and window output pixels
// (origin top left, y down, as SDL draws).
#pragma once
#include "engine/core/Math.h"

namespace engine {

struct Letterbox {
  float designWidth = 1080, designHeight = 1920;
  float scale = 1;                 // output pixels per design pixel
  float offsetX = 0, offsetY = 0;  // output pixel of the design's top-left corner

  static Letterbox Fit(float designWidth, float designHeight, float outputWidth, float outputHeight);

  Vector2 ToOutput(Vector2 design) const;
  // Points in the bars are clamped to the nearest edge of the design screen,
  // so a drag that strays outside keeps its block on screen.
  Vector2 ToDesign(Vector2 output) const;
};

}  // namespace engine

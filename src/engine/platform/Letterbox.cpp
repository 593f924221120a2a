/*
 * Computes the uniform scale and centring offsets, and maps points both ways while flipping the y
 * axis.
 */
#include "engine/platform/Letterbox.h"

#include <algorithm>

namespace engine {

Letterbox Letterbox::Fit(float designWidth, float designHeight, float outputWidth, float outputHeight) {
  Letterbox box;
  box.designWidth = designWidth;
  box.designHeight = designHeight;
  // With scale 1 and zero offsets kept here, ToDesign has no zero to divide by.
  if (designWidth <= 0 || designHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return box;
  // The tighter side decides: 1080x1920 in 1080x2400 gives min(1, 1.25) = 1, leaving bars of 240
  // above and below.
  box.scale = std::min(outputWidth / designWidth, outputHeight / designHeight);
  box.offsetX = (outputWidth - designWidth * box.scale) * 0.5f;
  box.offsetY = (outputHeight - designHeight * box.scale) * 0.5f;
  return box;
}

Vector2 Letterbox::ToOutput(Vector2 design) const {
  return {offsetX + design.x * scale, offsetY + (designHeight - design.y) * scale};
}

Vector2 Letterbox::ToDesign(Vector2 output) const {
  const float x = (output.x - offsetX) / scale;
  const float y = designHeight - (output.y - offsetY) / scale;
  return {std::clamp(x, 0.0f, designWidth), std::clamp(y, 0.0f, designHeight)};
}

}  // namespace engine

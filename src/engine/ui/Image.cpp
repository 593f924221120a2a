/*
 * Cuts the unit square for straight fills by moving one edge, leaving it whole for None and
 * Radial360.
 */
#include "engine/ui/Image.h"

#include "engine/core/Fields.h"

namespace engine {

GF_COMPONENT_FIELDS(Image)

void Image::FilledUnitRect(Vector2& min, Vector2& max) const {
  min = {0, 0};
  max = {1, 1};
  const float f = Mathf::Clamp01(fillAmount);
  if (fillMethod == FillMethod::Horizontal) {
    // A fillAmount of 0.25 shows x from 0.75 to 1.
    if (fillOrigin == 1)
      min.x = 1 - f;
    else
      max.x = f;
  } else if (fillMethod == FillMethod::Vertical) {
    if (fillOrigin == 1)
      min.y = 1 - f;
    else
      max.y = f;
  }
}

}  // namespace engine

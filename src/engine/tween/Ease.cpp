/*
 * Turns linear progress into eased progress with one closed formula per curve. Clamping comes
 * before the switch, so the formulas can rely on t lying in 0..1, where they run from 0 to 1 up to
 * float rounding.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

float EaseValue(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  constexpr float kPi = 3.14159265358979f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = 2 * t - 2;
      return 0.5f * u * u * u + 1;
    }
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::OutBack: {
      // Sets the overshoot: the curve peaks near 1.1 at about t = 0.58, then falls back to 1.
      constexpr float s = 1.70158f;
      const float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
  }
  return t;
}

}  // namespace engine

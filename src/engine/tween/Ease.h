// Easing curves for tweens: map the linear progress t (0..1) to the eased
// progress. Tweens use OutQuad unless told otherwise.
#pragma once

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,  // the tween default: fast start, gentle stop
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack,  // overshoots a little before settling, for pops
};

// Eased progress of `t`, clamped to 0..1 first. OutBack may leave 0..1 between the ends.
float EaseValue(Ease ease, float t);

}  // namespace engine

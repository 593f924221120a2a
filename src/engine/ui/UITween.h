// Tweens of the interface's values: a fade group's opacity and an image's fill
// amount, on the tween module's float-member tweens.
#pragma once
#include "engine/tween/Tween.h"

namespace engine {

class FadeGroup;
class Image;

class UITween {
 public:
  // A fade group's alpha (its opacity, children included).
  static Tween Fade(FadeGroup* target, float to, float duration);
  // An image's fill amount.
  static Tween Fill(Image* target, float to, float duration);
};

}  // namespace engine

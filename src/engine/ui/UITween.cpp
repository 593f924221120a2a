/*
 * Checks the target and then tweens one of its float members; with no target it logs an error and
 * returns a default Tween.
 */
#include "engine/ui/UITween.h"

#include "engine/core/Log.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"

namespace engine {

Tween UITween::Fade(FadeGroup* target, float to, float duration) {
  if (!target) {
    Log::Error("Tween: the fade group to tween is none");
    return {};
  }
  return Tween::Field(target, &target->alpha, to, duration);
}

Tween UITween::Fill(Image* target, float to, float duration) {
  if (!target) {
    Log::Error("Tween: the image to tween is none");
    return {};
  }
  return Tween::Field(target, &target->fillAmount, to, duration);
}

}  // namespace engine

/*
 * Registers the engine's component types with the shared ComponentRegistry, one Register call per
 * type. Each type must be complete at its call, hence the include for every one of them. To add a
 * type to this set, add both its header and its Register line.
 */
#include "engine/EngineComponents.h"

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/ComponentRegistry.h"
#include "engine/FadeGroup.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/ParticleSystem.h"
#include "engine/RectTransform.h"
#include "engine/SkeletonAnimation.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace engine {

void RegisterEngineComponents() {
  auto& r = ComponentRegistry::Get();
  r.Register<Camera>();
  r.Register<FadeGroup>();
  r.Register<Image>();
  r.Register<Text>();
  r.Register<SpriteRenderer>();
  r.Register<SkeletonAnimation>();
  r.Register<Animator>();
  r.Register<ParticleSystem>();
  r.Register<AudioSource>();
  r.Register<Canvas>();
  r.Register<RectTransform>();
  r.Register<Button>();
  r.Register<Toggle>();
  r.Register<InputField>();
}

}  // namespace engine

/*
 * Hands the engine's rendering, physics, audio and UI component types to the registry that
 * ComponentRegistry::Get returns. Each type is passed as a template argument, one call per type,
 * so a new engine component needs both its header and its own line here to be registered by this
 * function.
 */
#include "engine/runtime/EngineComponents.h"

#include "engine/render/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

void RegisterEngineComponents() {
  // Bound by reference so the registrations land in the registry itself and not in a copy.
  auto& r = ComponentRegistry::Get();
  r.Register<Camera>();
  r.Register<BoxCollider2D>();
  r.Register<Rigidbody2D>();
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

/*
 * Passes a component's destruction and its switching on or off to the current World, when there is
 * one.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() {
  if (World* world = World::Current()) {
    world->ComponentsChanged();
    world->ComponentGone(this);
  }
}

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  World* world = World::Current();
  // Without a world, or on an inactive object, only the flag changes and no world call follows.
  if (!world || !gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (on) {
    world->WakeComponent(this);
  } else {
    world->DisableComponent(this);
  }
}

}  // namespace engine

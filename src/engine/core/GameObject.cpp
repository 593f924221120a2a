/*
 * Works out whether an object is active from its own flag, its parent's state and whether it is
 * live, and tells the current World when the result flips. A flip then travels down the transform
 * tree, stopping at objects whose own result stays the same. An attached component joins the list
 * before the World hears of it, and is woken here only if the object is already active.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/core/Log.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* parent = transform_.parent();
  UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_ && live_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  World* world = World::Current();
  if (now && world) world->Activate(this);
  if (!now && world) world->Deactivate(this);
  // Hooks may change the hierarchy: walk a copy, and only while our state holds.
  auto children = transform_.children();
  for (Transform* child : children) {
    // A hook run for an earlier sibling may have moved this child away; its new parent's state
    // governs it then.
    if (child->parent() != &transform_) continue;
    // Passes the member, not `now`, since a hook may have flipped this object again in the
    // meantime.
    child->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
  }
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  if (World* world = World::Current()) world->ComponentsChanged();
  if (activeInHierarchy_ && World::Current()) World::Current()->WakeComponent(raw);
  return raw;
}

void GameObject::DontDestroyOnLoad(GameObject* go) {
  if (!go || !World::Current()) return;
  if (go->transform_.parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: " + go->name);
    return;
  }
  World::Current()->MoveToPersistent(go);
}

}  // namespace engine

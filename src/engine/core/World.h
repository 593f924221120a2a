// The running world as scene objects and components see it: lifecycle
// plumbing, the pointer, lookups and focus. The runtime's Engine implements it;
// lower modules reach it through World::Current() without knowing how the
// engine is assembled. One world runs at a time.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class GameObject;
class Transform;
class Input;

class World {
 public:
  static World* Current() { return current_; }

  virtual Input& input() = 0;
  virtual void ForEachComponent(const std::function<void(Component*)>& fn) const = 0;
  // The components a painter draws (a DrawKind other than None), in
  // ForEachComponent's order. The list is kept from frame to frame and found
  // again only after components come, go or change scenes, so a frame's
  // painting does not walk every component. `fn` must not add or destroy any.
  void ForEachDrawable(const std::function<void(Component*)>& fn) const;
  // Components came, went or moved between scenes: the drawables are found again.
  void ComponentsChanged() { drawablesStale_ = true; }
  virtual GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr) = 0;
  // The first active object of that name.
  virtual GameObject* Find(const std::string& name) const = 0;
  // Focus changes reach every active component.
  virtual void SendApplicationFocus(bool focused) = 0;
  virtual void Quit() = 0;

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachComponent([&](Component* c) {
      if (found) return;
      if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->isActiveAndEnabled())) found = t;
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachComponent([&](Component* c) {
      if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->isActiveAndEnabled())) out.push_back(t);
    });
    return out;
  }

 protected:
  World() = default;
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  static void SetCurrent(World* world) { current_ = world; }

 private:
  friend class GameObject;
  friend class Component;
  // Lifecycle plumbing used by GameObject and Component.
  virtual void Activate(GameObject* go) = 0;    // object became active in the hierarchy
  virtual void Deactivate(GameObject* go) = 0;  // object became inactive in the hierarchy
  virtual void WakeComponent(Component* c) = 0;  // Awake and OnEnable of a newly live component
  virtual void DisableComponent(Component* c) = 0;
  virtual void MoveToPersistent(GameObject* root) = 0;
  // A component is being destroyed: its routines and delayed calls end with it.
  virtual void ComponentGone(Component* c) = 0;

  static inline World* current_ = nullptr;
  mutable std::vector<Component*> drawables_;
  mutable bool drawablesStale_ = true;
};

}  // namespace engine

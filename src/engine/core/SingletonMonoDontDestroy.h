// Like SingletonMono, but an object it has to create survives scene loads.
// (A T found in a scene is left where it is.)
#pragma once
#include "engine/core/SingletonMono.h"

template <class T>
class SingletonMonoDontDestroy : public engine::Component {
 public:
  static T* Instance() {
    engine::World* engine = engine::World::Current();
    if (!engine) return nullptr;
    if (T* live = singleton->get()) return live;
    singleton->Reset(engine->FindObjectOfType<T>());
    if (!singleton->get()) {
      engine::GameObject* go = engine->CreateGameObject("[@" + SimpleTypeName(T::kTypeName) + "]");
      singleton->Reset(go->AddComponent<T>());
      engine::GameObject::DontDestroyOnLoad(go);
    }
    return singleton->get();
  }

  static bool IsInstanceValid() { return singleton->get() != nullptr; }

  void Reset() { gameObject()->name = SimpleTypeName(T::kTypeName); }

 private:
  static inline const engine::RunValue<engine::Ref<T>> singleton;
};

// Base for service components reached through one static accessor: the first
// active T found in the loaded scenes, or a new object "[@T]" carrying one.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"

// The class name without namespace: registered names may carry one
// ("Zentra.Services.AnalyticService").
inline std::string SimpleTypeName(std::string_view registered) {
  auto dot = registered.rfind('.');
  return std::string(dot == std::string_view::npos ? registered : registered.substr(dot + 1));
}

template <class T>
class SingletonMono : public engine::Component {
 public:
  static T* Instance() {
    if (!engine::World::Current()) return nullptr;
    if (T* live = singleton->get()) return live;
    Search();
    return singleton->get();
  }
  static T* instance() { return Instance(); }

  static T* GetInstance(bool autoNew) {
    if (!engine::World::Current()) return nullptr;
    if (autoNew) Search();
    return singleton->get();
  }

  static bool IsInstanceValid() { return singleton->get() != nullptr; }

  // Authoring reset: names the carrying object after the class.
  void Reset() { gameObject()->name = SimpleTypeName(T::kTypeName); }

 protected:
  static void Search() {
    engine::World* engine = engine::World::Current();
    singleton->Reset(engine->FindObjectOfType<T>());
    if (singleton->get()) return;
    engine::GameObject* go = engine->CreateGameObject("[@" + SimpleTypeName(T::kTypeName) + "]");
    singleton->Reset(go->AddComponent<T>());
  }
  // The run's instance of T.
  static inline const engine::RunValue<engine::Ref<T>> singleton;
};

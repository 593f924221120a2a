// Base of every behaviour attached to a scene object. The engine calls the
// lifecycle hooks; routines and delayed calls started here live and die with it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Routine;
struct RoutineHandle;
class Transform;
class Collider2D;
class FieldReader;
class FieldWriter;
class FieldCollector;
class FieldCopier;

// What the painters make of a component, set once by the drawable types'
// constructors (and so inherited by types derived from them): a frame's
// painters switch on it rather than cast every component they walk.
enum class DrawKind : uint8_t { None, Sprite, Skeleton, Particles, Image, Text, Widget };

class Component : public Object {
 public:
  ~Component() override;
  DrawKind drawKind() const { return drawKind_; }
  // Whether this is a fade group (set by its constructor, like the kind): a
  // frame's painters look for groups on every object above each thing they
  // draw, and this is asked of each component there instead of a cast.
  bool isFadeGroup() const { return isFadeGroup_; }

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  // Type name under which the component is registered (used by scene files).
  virtual std::string_view TypeName() const = 0;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;  // inline, in GameObject.h

  template <class T>
  T* GetComponent() const;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  // Whether the type has an Update of its own: only those are called each
  // frame (most components, a sprite or a collider, have none).
  virtual bool Updates() const { return true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnTriggerEnter2D(Collider2D* other) {}

  // Routines (step-wise coroutines) and delayed calls; they run on the
  // scheduling module (engine/sched), which code using them includes and links.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();
  void Invoke(std::function<void()> fn, float seconds);
  void CancelInvoke();

  // Field access through the type's one field description (see Fields.h).
  virtual void ReadFields(FieldReader& v) = 0;
  virtual void WriteFields(FieldWriter& v) = 0;
  virtual void CollectFields(FieldCollector& v) = 0;
  virtual void CopyFields(FieldCopier& v) = 0;

 protected:
  Component() = default;
  explicit Component(DrawKind kind) : drawKind_(kind) {}
  struct FadeGroupTag {};
  explicit Component(FadeGroupTag) : isFadeGroup_(true) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneLoader;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
  int updateSlot_ = -1;         // index in the engine's update list
  DrawKind drawKind_ = DrawKind::None;
  bool isFadeGroup_ = false;
};

// Every concrete component declares its registered type name and its fields
// once, in its header:
//   class Block : public engine::Component {
//     GF_COMPONENT(Block)
//    public:
//     template <class V> void Fields(V& v) { v("pattern", pattern); }
//   };
// and defines the entry points in its .cpp with GF_COMPONENT_FIELDS(Block)
// (engine/Fields.h), which keeps the JSON machinery out of the headers.
// A type in a namespace registers under its dotted name with
// GF_COMPONENT_NAMED(AnalyticService, "Zentra.Services.AnalyticService").
#define GF_COMPONENT(TYPE) GF_COMPONENT_NAMED(TYPE, #TYPE)
#define GF_COMPONENT_NAMED(TYPE, NAME)                                                \
 public:                                                                              \
  static constexpr std::string_view kTypeName = NAME;                                 \
  std::string_view TypeName() const override { return kTypeName; }                    \
  bool Updates() const override {                                                     \
    return !std::is_same_v<decltype(&TYPE::Update), void (::engine::Component::*)()>; \
  }                                                                                   \
  void ReadFields(::engine::FieldReader& v) override;                                 \
  void WriteFields(::engine::FieldWriter& v) override;                                \
  void CollectFields(::engine::FieldCollector& v) override;                           \
  void CopyFields(::engine::FieldCopier& v) override;                                 \
                                                                                      \
 private:

}  // namespace engine

// GetComponent<T> is defined in GameObject.h, once GameObject is complete.
#include "engine/core/GameObject.h"

// Position, scale and rotation about z of a scene object, relative to its
// parent, with ordered children. World values are derived on demand.
//
// Every change (a local value set, another parent) raises the version of the
// transform and of all below it, and tells what watches them (a collider,
// whose box follows its object), so what keeps something derived from a
// transform hears of a change instead of looking for one every frame.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

// Told when a transform it watches changes, or one above it.
class TransformWatcher {
 public:
  virtual void TransformChanged() = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform : public Object {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  // Keeps the local values, as scene loading and copies expect.
  void SetParent(Transform* parent, bool keepWorld = false);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);

  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 local);
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale);
  float localRotation() const { return localRotation_; }  // degrees about z
  void SetLocalRotation(float degrees);
  // Rises whenever this transform or one above it changes; never falls.
  uint64_t version() const { return version_; }
  // `w` is told of every change from now on, until it stops watching (before it goes).
  void Watch(TransformWatcher* w) { watchers_.push_back(w); }
  void Unwatch(TransformWatcher* w);

  Vector3 position() const { return TransformPoint({0, 0, 0}); }
  void SetPosition(Vector3 world);
  Vector3 lossyScale() const;
  float rotation() const;  // world degrees about z
  void SetRotation(float worldDegrees);
  // The object's own x axis in world space.
  Vector3 right() const;
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  void Translate(Vector3 delta) { SetLocalPosition(localPosition_ + delta); }

 private:
  friend class GameObject;
  friend class Engine;
  void DetachFromParent();
  // Raises the version here and below.
  void Changed();
  GameObject* owner_;
  Vector3 localPosition_{};
  Vector3 localScale_{1, 1, 1};
  float localRotation_ = 0;
  uint64_t version_ = 0;
  std::vector<TransformWatcher*> watchers_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine

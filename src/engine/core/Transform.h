// Position, scale and rotation about z of a scene object, relative to its
// parent, with ordered children. World values are derived on demand.
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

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

  Vector3 localPosition{};
  Vector3 localScale{1, 1, 1};
  float localRotation = 0;  // degrees about z

  Vector3 position() const { return TransformPoint({0, 0, 0}); }
  void SetPosition(Vector3 world);
  Vector3 lossyScale() const;
  float rotation() const;  // world degrees about z
  void SetRotation(float worldDegrees);
  // The object's own x axis in world space.
  Vector3 right() const;
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  void Translate(Vector3 delta) { localPosition += delta; }

 private:
  friend class GameObject;
  friend class Engine;
  void DetachFromParent();
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine

// Base of the 2D colliders: a shape on a scene object that follows the object's
// transform, is found by the Physics2D queries and reports trigger contacts.
// Without a Rigidbody2D on its object or a parent it is a static collider
// (static colliders share one static Box2D body, with their boxes in world space).
// A new parent of its object, or an ancestor moved out from under its body, is
// noticed at the next step; a static collider whose ancestor is moved under a
// body joins that body when it is switched on again. Its box is brought in
// line at the next step after its transform (or one above it) or its own
// fields changed, which it is told of: a scene at rest costs nothing a step.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Component, private TransformWatcher {
 public:
  Collider2D();
  ~Collider2D() override;

  // Fields; changes take effect at the next physics step (or SyncTransforms).
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 offset);
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  // The rigid body it moves with (on its object or the nearest parent), or none.
  Rigidbody2D* attachedRigidbody() const { return attachedRb_; }
  // In the physics world: enabled, on an active object, with a box of some area.
  bool hasShape() const { return fixture_ != nullptr; }
  // A trigger contact with `other` is in progress.
  bool IsTouching(const Collider2D* other) const;
  // The world point lies inside the shape or on its edge.
  bool OverlapPoint(Vector2 point) const;
  // Rises with each collider made; the later one wins ties in point queries.
  uint64_t creationOrder() const { return serial_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Full size of the box in the object's local space (before its scale).
  virtual Vector2 BoxSize() const = 0;
  template <class V>
  void ColliderFields(V& v) {
    v("offset", offset_);
    v("isTrigger", isTrigger_);
  }
  // Its box must be brought in line at the next step.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  void TransformChanged() override { ShapeChanged(); }
  Vector2 offset_{};
  bool isTrigger_ = false;
  PhysicsWorld* world_ = nullptr;  // set while the collider is in the world
  Rigidbody2D* attachedRb_ = nullptr;
  b2Fixture* fixture_ = nullptr;       // none while the box has no area
  Transform* transform_ = nullptr;     // its object's, kept for the per-step sync
  Transform* cachedParent_ = nullptr;  // a new parent may mean another body
  // The box given to Box2D, in its body's frame (the world's for a static collider).
  float cx_ = 0, cy_ = 0, hx_ = 0, hy_ = 0, angle_ = 0;
  // What that box was made from: while all of it stays the same, the box is
  // not made again. Each transform from the collider's up to its body's (not
  // included), with its local values.
  struct ShapeLink {
    const Transform* transform;
    float x, y, sx, sy, rotation;
  };
  std::vector<ShapeLink> shapeLinks_;
  // And the rest: size, offset, trigger flag, the body's frame, body and fixture.
  struct ShapeOwn {
    float w, h, ox, oy, qa, qb, qc, qd, bsx, bsy;
    bool trigger;
    const Rigidbody2D* body;
    const b2Fixture* fixture;
    bool operator==(const ShapeOwn&) const = default;
  };
  ShapeOwn shapeOwn_{};
  bool shapeKnown_ = false;
  uint64_t serial_ = 0;                // creation order: later ones win ties in point queries
  int index_ = -1;                     // slot in the world's collider list
  bool dirty_ = false;                 // trigger contacts to evaluate at the next step
  bool moved_ = false;                 // its box to bring in line at the next step
  std::vector<Collider2D*> touching_;  // trigger contacts in progress
};

}  // namespace engine

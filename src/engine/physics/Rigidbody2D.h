// A 2D rigid body over Box2D. Dynamic bodies move under gravity, forces and
// collisions and drive their object's transform after each step; kinematic and
// static ones are driven by the transform (a kinematic body with a velocity
// also moves by it). Colliders on the object and its children move with it;
// switched off (or on an inactive object) it has no body and they turn static.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace engine {

class PhysicsWorld;
class Collider2D;

// Scene files give these as integers: 0 Dynamic, 1 Kinematic, 2 Static.
enum class RigidbodyType2D { Dynamic, Kinematic, Static };
// Force acts over the next step; Impulse changes the velocity at once.
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
  GF_COMPONENT(Rigidbody2D)
 public:
  ~Rigidbody2D() override;

  // Fields; a change takes effect at the next step or the next call below.
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float gravityScale = 1;
  float mass = 1;  // the inertia follows the colliders' shape, scaled to this mass

  template <class V>
  void Fields(V& v) {
    v("bodyType", bodyType);
    v("gravityScale", gravityScale);
    v("mass", mass);
  }

  // Switches the body type at once (the character's body turns dynamic and falls).
  void SetBodyType(RigidbodyType2D type);
  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  float angularVelocity() const;  // degrees per second, counter-clockwise
  void SetAngularVelocity(float degreesPerSecond);
  // Only dynamic bodies respond; the body wakes up.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  // The body's world pose as the physics world sees it.
  Vector2 position() const;
  float rotation() const;  // degrees
  bool IsAwake() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  // Brings the body in line with the fields.
  void ApplyFields();
  void ApplyMass();

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  bool inWorld_ = false;  // colliders may attach (false while it is being taken out)
  Vector2 velocity_{};    // kept while there is no body
  float angularVelocity_ = 0;
  RigidbodyType2D appliedType_ = RigidbodyType2D::Dynamic;
  float appliedGravity_ = 1, appliedMass_ = 1;
  bool massDirty_ = false;
  bool moved_ = false;  // moved this step: its colliders' contacts need a look
  // Last pose shared with the transform (degrees), and the pose before the step.
  float poseX_ = 0, poseY_ = 0, poseAngle_ = 0;
  float preX_ = 0, preY_ = 0, preAngle_ = 0;
  // World scale and turn of the object, mapping its local frame into the body's.
  float qa_ = 1, qb_ = 0, qc_ = 0, qd_ = 1, scaleX_ = 1, scaleY_ = 1;
  uint64_t seenVersion_ = ~uint64_t{0};  // its transform's version when its pose was last taken
  int index_ = -1;
  std::vector<Collider2D*> colliders_;
};

}  // namespace engine

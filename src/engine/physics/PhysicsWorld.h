// 2D physics over Box2D: the bodies and colliders of the scene, kept in line
// with their transforms, the step, trigger contacts and point queries. The
// engine owns one; components reach it through Current().
//
// Trigger contacts are tracked here rather than by Box2D, which makes no
// contact between two non-dynamic bodies: after each step every collider that
// moved, changed or appeared asks the broad phase for its neighbours, and a
// pair with a trigger in it whose boxes overlap (with some area: boxes that
// only share an edge do not) starts a contact. OnTriggerEnter2D goes once per
// contact start to the components of both objects and of the objects carrying
// their rigid bodies; the pair must separate (or a collider be switched off)
// before it reports again. Solid contacts with dynamic bodies are Box2D's own.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit2D.h"

class b2World;
class b2Body;

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;
struct PhysicsFrame;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  static PhysicsWorld* Current();

  // Syncs bodies with transforms, moves the bodies by one step (in sub-steps of
  // about 1/60 s at most), writes dynamic bodies back to their transforms and
  // reports trigger contacts that started.
  void Step(float dt);
  // The sub-steps a step of `dt` seconds is made in.
  static int SubstepsFor(float dt);
  void SyncTransforms();

  Vector2 gravity() const;
  void SetGravity(Vector2 g);

  RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance) const;
  Collider2D* OverlapPoint(Vector2 point) const;
  void OverlapPointAll(Vector2 point, std::vector<Collider2D*>& out) const;
  size_t colliderCount() const { return colliders_.size(); }

 private:
  friend class Collider2D;
  friend class Rigidbody2D;

  void Add(Collider2D* c);
  void Remove(Collider2D* c);
  void Add(Rigidbody2D* rb);
  void Remove(Rigidbody2D* rb);
  // Puts the collider on its nearest rigid body, or on a static body of its own.
  void Attach(Collider2D* c);
  void Detach(Collider2D* c);
  // Brings the collider's box in line with its transform; true if it changed.
  bool UpdateShape(Collider2D* c);
  bool MakeShape(Collider2D* c);  // UpdateShape without the check for unchanged inputs
  // Whether what `c`'s box is made from is as it was when the box was made;
  // StoreShapeInputs records it.
  static bool SameShapeInputs(const Collider2D* c);
  static void StoreShapeInputs(Collider2D* c);
  static Collider2D::ShapeOwn OwnInputs(const Collider2D* c);
  void DestroyFixture(Collider2D* c);
  void MarkDirty(Collider2D* c);
  // `c`'s box is to be brought in line at the next step.
  void Moved(Collider2D* c);
  void UpdateTriggers();
  void Evaluate(Collider2D* c);
  void DispatchEnters();
  static void Deliver(Collider2D* self, Collider2D* other);
  static void StoreFrame(Rigidbody2D* rb, const PhysicsFrame& f);

  std::unique_ptr<b2World> world_;
  b2Body* ground_ = nullptr;  // carries every static collider
  std::vector<Collider2D*> colliders_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> dirty_;
  std::vector<Collider2D*> moved_;  // boxes to bring in line at the next step
  std::vector<Collider2D*> found_;  // scratch for Evaluate
  struct Enter {
    Ref<Collider2D> a, b;
  };
  std::vector<Enter> enters_;
};

}  // namespace engine

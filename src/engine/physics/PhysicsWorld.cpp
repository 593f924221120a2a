#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Box2dConvert.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

// The world constructed last. Destroying an older one leaves this alone.
PhysicsWorld* current = nullptr;

constexpr float kMaxSubstep = 1.0f / 60;
// A frame paced at 60 a second is never quite 1/60 s (the pacing's sleep
// wakes a little late): up to this much longer it is still one step, not
// two of half the length, which cost twice as much and step differently
// from a headless run's exact 1/60.
constexpr float kStepSlack = 1.1f;
constexpr int kMaxSubsteps = 8;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A box thinner than this (a block scaling in from nothing) has no shape yet.
constexpr float kMinHalfExtent = 0.0005f;
// Below this a recomputed box is the same box (rounding of the transform chain).
constexpr float kShapeTolerance = 1e-5f;
// Boxes must overlap by this much to touch: cells that share an edge do not.
constexpr float kPenetration = 1e-4f;
constexpr float kFriction = 0.4f;
constexpr float kZeroDirection = 1e-6f;

}  // namespace

// The affine map from a transform's local space into an ancestor's (or the
// world's), with the summed rotation and multiplied scale as Transform reports them.
struct PhysicsFrame {
  // Maps (x, y) to (a*x + b*y + tx, c*x + d*y + ty). rot is in degrees.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  float rot = 0, sx = 1, sy = 1;
  bool reached = false;  // the walk met the ancestor it was to stop at
};

namespace {
using Frame2 = PhysicsFrame;

// Inlined: returned through memory, the frame costs more to reload than to compute.
[[gnu::always_inline]] inline Frame2 FrameBetween(const Transform* t, const Transform* stop) {
  Frame2 f;
  for (; t && t != stop; t = t->parent()) {
    const Vector3& p = t->localPosition();
    const Vector3& s = t->localScale();
    const float r = t->localRotation();
    float cs = 1, sn = 0;
    if (r != 0) {
      cs = std::cos(r * Mathf::Deg2Rad);
      sn = std::sin(r * Mathf::Deg2Rad);
    }
    const float la = cs * s.x, lb = -sn * s.y, lc = sn * s.x, ld = cs * s.y;
    Frame2 n;
    n.a = la * f.a + lb * f.c;
    n.b = la * f.b + lb * f.d;
    n.c = lc * f.a + ld * f.c;
    n.d = lc * f.b + ld * f.d;
    n.tx = la * f.tx + lb * f.ty + p.x;
    n.ty = lc * f.tx + ld * f.ty + p.y;
    n.rot = f.rot + r;
    n.sx = f.sx * s.x;
    n.sy = f.sy * s.y;
    f = n;
  }
  f.reached = t == stop;
  return f;
}

// The linear part of a world frame seen from the body's own (unscaled,
// turned) frame: mostly just the world scale.
void UnturnedLinear(const Frame2& f, float& qa, float& qb, float& qc, float& qd) {
  // Applies the inverse of the summed rotation on the left. A frame turned by 90 degrees with
  // scale (2, 3) has a = 0, b = -3, c = 2, d = 0 and comes out as qa = 2, qb = 0, qc = 0, qd = 3.
  float cs = 1, sn = 0;
  if (f.rot != 0) {
    cs = std::cos(f.rot * Mathf::Deg2Rad);
    sn = std::sin(f.rot * Mathf::Deg2Rad);
  }
  qa = cs * f.a + sn * f.c;
  qb = cs * f.b + sn * f.d;
  qc = -sn * f.a + cs * f.c;
  qd = -sn * f.b + cs * f.d;
}

float WorldZ(const Transform* t) {
  float z = 0;
  for (; t; t = t->parent()) z = t->localScale().z * z + t->localPosition().z;
  return z;
}

// MakeShape puts the collider's address in the user data of the fixture it creates.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Colliders with the same owner count as one object, and Evaluate starts no contact between them.
const GameObject* OwnerOf(const Collider2D* c) {
  return c->attachedRigidbody() ? c->attachedRigidbody()->gameObject() : c->gameObject();
}

// The point rule: nearest the camera (smallest z), then the one created last.
struct Candidate {
  Collider2D* collider;
  float z;
  uint64_t serial;
  // Also the sort order in OverlapPointAll, so it must stay a strict ordering.
  bool Above(const Candidate& o) const { return z < o.z || (z == o.z && serial > o.serial); }
};

// The tolerance is absolute and serves lengths and the angle in radians alike.
bool Near(float a, float b) { return std::fabs(a - b) <= kShapeTolerance; }

// Separating-axis test of two convex polygons with a margin: true only when
// they overlap by more than kPenetration along every axis.
bool Penetrates(const b2Fixture* fa, const b2Fixture* fb) {
  // The casts hold because MakeShape builds polygon boxes.
  const auto* pa = static_cast<const b2PolygonShape*>(fa->GetShape());
  const auto* pb = static_cast<const b2PolygonShape*>(fb->GetShape());
  const b2Transform& xa = fa->GetBody()->GetTransform();
  const b2Transform& xb = fb->GetBody()->GetTransform();
  b2Vec2 va[b2_maxPolygonVertices], na[b2_maxPolygonVertices], vb[b2_maxPolygonVertices],
      nb[b2_maxPolygonVertices];
  for (int i = 0; i < pa->m_count; ++i) {
    va[i] = b2Mul(xa, pa->m_vertices[i]);
    na[i] = b2Mul(xa.q, pa->m_normals[i]);
  }
  for (int i = 0; i < pb->m_count; ++i) {
    vb[i] = b2Mul(xb, pb->m_vertices[i]);
    nb[i] = b2Mul(xb.q, pb->m_normals[i]);
  }
  // For each edge normal of the first polygon, finds how far out the second's nearest vertex lies;
  // the largest result is the separation, negative on overlap. Unit boxes with centres 0.9 apart
  // on x give -0.1 and touch; at a distance of 1 they give 0 and do not.
  auto separation = [](const b2Vec2* v1, const b2Vec2* n1, int c1, const b2Vec2* v2, int c2) {
    float best = -FLT_MAX;
    for (int i = 0; i < c1; ++i) {
      float lowest = FLT_MAX;
      for (int j = 0; j < c2; ++j) lowest = std::min(lowest, b2Dot(n1[i], v2[j] - v1[i]));
      best = std::max(best, lowest);
    }
    return best;
  };
  // Both sets of normals are needed, as a gap between turned boxes may show along the normals of
  // just one of them.
  return separation(va, na, pa->m_count, vb, pb->m_count) < -kPenetration &&
         separation(vb, nb, pb->m_count, va, pa->m_count) < -kPenetration;
}

// The broad phase reports by bounding box, so each fixture is tested exactly before it counts. The
// query goes on after a hit, because a later one may lie above it.
class PointQuery : public b2QueryCallback {
 public:
  explicit PointQuery(b2Vec2 p, std::vector<Candidate>* all = nullptr) : p_(p), all_(all) {}
  bool ReportFixture(b2Fixture* f) override {
    if (!f->TestPoint(p_)) return true;
    Collider2D* c = ColliderOf(f);
    Candidate cand{c, WorldZ(c->transform()), c->creationOrder()};
    if (all_) all_->push_back(cand);
    if (!best.collider || cand.Above(best)) best = cand;
    return true;
  }
  Candidate best{nullptr, 0, 0};

 private:
  b2Vec2 p_;
  std::vector<Candidate>* all_;
};

}  // namespace

// ---- the world ----

PhysicsWorld::PhysicsWorld() : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
  // A default definition is a static body at the origin, unturned, so boxes on the ground body can
  // be given in world coordinates.
  b2BodyDef def;
  ground_ = world_->CreateBody(&def);
  current = this;
}

PhysicsWorld::~PhysicsWorld() {
  // Components that outlive the world must not reach into it.
  for (Collider2D* c : colliders_) {
    c->transform_->Unwatch(c);
    c->world_ = nullptr;
    c->moved_ = false;
    c->fixture_ = nullptr;
    c->shapeKnown_ = false;
    c->attachedRb_ = nullptr;
    c->touching_.clear();
    c->dirty_ = false;
    c->index_ = -1;
  }
  for (Rigidbody2D* rb : bodies_) {
    rb->world_ = nullptr;
    rb->body_ = nullptr;
    rb->inWorld_ = false;
    rb->colliders_.clear();
    rb->index_ = -1;
  }
  world_.reset();
  if (current == this) current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return current; }

Vector2 PhysicsWorld::gravity() const {
  const b2Vec2 g = world_->GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vector2 g) {
  world_->SetGravity(b2Vec2(g.x, g.y));
  // Sleeping bodies are not simulated and would ignore the new gravity until something else woke
  // them.
  for (Rigidbody2D* rb : bodies_) rb->body_->SetAwake(true);
}

// ---- membership ----

void PhysicsWorld::Add(Collider2D* c) {
  c->world_ = this;
  c->transform_ = c->transform();
  c->transform_->Watch(c);
  c->index_ = static_cast<int>(colliders_.size());
  colliders_.push_back(c);
  Attach(c);
}

void PhysicsWorld::Moved(Collider2D* c) {
  if (c->moved_) return;
  c->moved_ = true;
  moved_.push_back(c);
}

void PhysicsWorld::Remove(Collider2D* c) {
  for (Collider2D* o : c->touching_) std::erase(o->touching_, c);
  c->touching_.clear();
  if (c->dirty_) {
    std::erase(dirty_, c);
    c->dirty_ = false;
  }
  if (c->moved_) {
    std::erase(moved_, c);
    c->moved_ = false;
  }
  c->transform_->Unwatch(c);
  Detach(c);
  const auto i = static_cast<size_t>(c->index_);
  colliders_[i] = colliders_.back();
  colliders_[i]->index_ = c->index_;
  colliders_.pop_back();
  c->index_ = -1;
  c->world_ = nullptr;
}

// The pose kept here is what SyncTransforms later compares with to notice that a transform was
// moved from outside.
void PhysicsWorld::StoreFrame(Rigidbody2D* rb, const PhysicsFrame& f) {
  rb->poseX_ = f.tx;
  rb->poseY_ = f.ty;
  rb->poseAngle_ = f.rot;
  UnturnedLinear(f, rb->qa_, rb->qb_, rb->qc_, rb->qd_);
  rb->scaleX_ = f.sx;
  rb->scaleY_ = f.sy;
}

void PhysicsWorld::Add(Rigidbody2D* rb) {
  const Frame2 f = FrameBetween(rb->transform(), nullptr);
  b2BodyDef def;
  def.type = ToB2(rb->bodyType);
  def.position.Set(f.tx, f.ty);
  def.angle = f.rot * Mathf::Deg2Rad;
  def.linearVelocity.Set(rb->velocity_.x, rb->velocity_.y);
  def.angularVelocity = rb->angularVelocity_ * Mathf::Deg2Rad;
  def.gravityScale = rb->gravityScale;
  def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
  rb->world_ = this;
  rb->body_ = world_->CreateBody(&def);
  rb->appliedType_ = rb->bodyType;
  rb->appliedGravity_ = rb->gravityScale;
  StoreFrame(rb, f);
  // Must be set before the colliders are attached below, since Attach passes over bodies that are
  // not in the world.
  rb->inWorld_ = true;
  rb->index_ = static_cast<int>(bodies_.size());
  bodies_.push_back(rb);
  // Colliders already in the world below this object may belong to it now.
  std::vector<Collider2D*> below;
  rb->gameObject()->GetComponentsInChildren(below);
  for (Collider2D* c : below)
    if (c->world_ == this) Attach(c);
  // Attach sets the mass as each collider joins; this call also covers a body with none.
  rb->ApplyMass();
}

void PhysicsWorld::Remove(Rigidbody2D* rb) {
  // Cleared first, so that Attach below passes over this body and puts its colliders on the next
  // one up, or on the ground.
  rb->inWorld_ = false;
  // Velocities are kept in the component, and Add gives them to the new body when it is switched
  // on again.
  const b2Vec2 v = rb->body_->GetLinearVelocity();
  rb->velocity_ = {v.x, v.y};
  rb->angularVelocity_ = rb->body_->GetAngularVelocity() / Mathf::Deg2Rad;
  // Walks a copy, because Attach erases from the list. The fixtures must be gone before
  // DestroyBody, which would free them and leave the colliders with dangling pointers.
  for (Collider2D* c : std::vector<Collider2D*>(rb->colliders_)) Attach(c);
  world_->DestroyBody(rb->body_);
  rb->body_ = nullptr;
  const auto i = static_cast<size_t>(rb->index_);
  bodies_[i] = bodies_.back();
  bodies_[i]->index_ = rb->index_;
  bodies_.pop_back();
  rb->index_ = -1;
  rb->world_ = nullptr;
}

void PhysicsWorld::Attach(Collider2D* c) {
  // SyncTransforms compares this with the live parent to notice that the collider was reparented.
  c->cachedParent_ = c->transform_->parent();
  Rigidbody2D* rb = nullptr;
  for (Transform* t = c->transform_; t && !rb; t = t->parent())
    for (auto& comp : t->gameObject()->components())
      if (auto* r = dynamic_cast<Rigidbody2D*>(comp.get()); r && r->inWorld_) {
        rb = r;
        break;
      }
  // A collider without a fixture goes on even when its body is the same, so that its box is tried
  // again.
  if (rb == c->attachedRb_ && c->fixture_) return;
  Detach(c);
  if (rb) {
    c->attachedRb_ = rb;
    rb->colliders_.push_back(c);
  }
  // The body link must be set by now, as the box is computed in that body's frame.
  UpdateShape(c);
  if (rb) rb->ApplyMass();
  // Marked even when no fixture came of it, so that Evaluate can end the contacts the old one had.
  MarkDirty(c);
}

void PhysicsWorld::Detach(Collider2D* c) {
  // Comes before the body link is cleared: destroying a fixture needs the link to mark the body's
  // mass as out of date.
  DestroyFixture(c);
  if (Rigidbody2D* rb = c->attachedRb_) {
    std::erase(rb->colliders_, c);
    c->attachedRb_ = nullptr;
    // Skipped for a body being taken out, whose mass no longer matters.
    if (rb->inWorld_) rb->ApplyMass();
  }
}

void PhysicsWorld::DestroyFixture(Collider2D* c) {
  if (!c->fixture_) return;
  c->fixture_->GetBody()->DestroyFixture(c->fixture_);
  c->fixture_ = nullptr;
  c->shapeKnown_ = false;
  if (c->attachedRb_) c->attachedRb_->massDirty_ = true;
}

Collider2D::ShapeOwn PhysicsWorld::OwnInputs(const Collider2D* c) {
  const Rigidbody2D* rb = c->attachedRb_;
  const Vector2 size = c->BoxSize();
  Collider2D::ShapeOwn o{size.x, size.y, c->offset_.x,  c->offset_.y, 1,          0, 0, 1,
                         1,      1,      c->isTrigger_, rb,           c->fixture_};
  if (rb) {
    o.qa = rb->qa_;
    o.qb = rb->qb_;
    o.qc = rb->qc_;
    o.qd = rb->qd_;
    o.bsx = rb->scaleX_;
    o.bsy = rb->scaleY_;
  }
  return o;
}

// The rest of its inputs (the body, its frame, the fixture) change only
// with a transform or through this world, which forgets the box then.
bool PhysicsWorld::SameShapeInputs(const Collider2D* c) {
  if (!c->shapeKnown_) return false;
  const Rigidbody2D* rb = c->attachedRb_;
  if (!(OwnInputs(c) == c->shapeOwn_)) return false;
  const Transform* stop = rb ? rb->transform() : nullptr;
  const Transform* t = c->transform_;
  for (const Collider2D::ShapeLink& l : c->shapeLinks_) {
    if (t != l.transform || t == stop || t->localPosition().x != l.x || t->localPosition().y != l.y ||
        t->localScale().x != l.sx || t->localScale().y != l.sy || t->localRotation() != l.rotation)
      return false;
    t = t->parent();
  }
  return t == stop;
}

void PhysicsWorld::StoreShapeInputs(Collider2D* c) {
  const Rigidbody2D* rb = c->attachedRb_;
  c->shapeOwn_ = OwnInputs(c);
  c->shapeLinks_.clear();
  const Transform* stop = rb ? rb->transform() : nullptr;
  const Transform* t = c->transform_;
  for (; t && t != stop; t = t->parent())
    c->shapeLinks_.push_back({t, t->localPosition().x, t->localPosition().y, t->localScale().x,
                              t->localScale().y, t->localRotation()});
  c->shapeKnown_ = t == stop;
}

bool PhysicsWorld::UpdateShape(Collider2D* c) {
  // Most colliders stand still most frames: the same inputs make the same box.
  if (SameShapeInputs(c)) return false;
  const bool changed = MakeShape(c);
  StoreShapeInputs(c);  // as they stand now, with the fixture just made
  return changed;
}

bool PhysicsWorld::MakeShape(Collider2D* c) {
  bool changed = false;
  const Vector2 size = c->BoxSize();
  const Vector2 o = c->offset_;
  float cx, cy, hx, hy, angle;
  b2Body* body;
  if (Rigidbody2D* rb = c->attachedRb_) {
    const Frame2 f = FrameBetween(c->transform_, rb->transform());
    if (!f.reached) {  // an ancestor was moved out from under the body
      Attach(c);
      return true;
    }
    const float px = f.a * o.x + f.b * o.y + f.tx, py = f.c * o.x + f.d * o.y + f.ty;
    cx = rb->qa_ * px + rb->qb_ * py;
    cy = rb->qc_ * px + rb->qd_ * py;
    hx = std::fabs(size.x * f.sx * rb->scaleX_) * 0.5f;
    hy = std::fabs(size.y * f.sy * rb->scaleY_) * 0.5f;
    angle = f.rot * Mathf::Deg2Rad;
    body = rb->body_;
  } else {
    const Frame2 f = FrameBetween(c->transform_, nullptr);
    cx = f.a * o.x + f.b * o.y + f.tx;
    cy = f.c * o.x + f.d * o.y + f.ty;
    hx = std::fabs(size.x * f.sx) * 0.5f;
    hy = std::fabs(size.y * f.sy) * 0.5f;
    angle = f.rot * Mathf::Deg2Rad;
    body = ground_;
  }
  if (!(hx >= kMinHalfExtent && hy >= kMinHalfExtent)) {
    if (c->fixture_) {
      DestroyFixture(c);
      changed = true;
    }
    return changed;
  }
  if (!c->fixture_ || !Near(cx, c->cx_) || !Near(cy, c->cy_) || !Near(hx, c->hx_) || !Near(hy, c->hy_) ||
      !Near(angle, c->angle_)) {
    DestroyFixture(c);
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, b2Vec2(cx, cy), angle);
    b2FixtureDef def;
    def.shape = &shape;
    def.density = c->attachedRb_ ? 1.0f : 0.0f;
    def.friction = kFriction;
    def.isSensor = c->isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(c);
    c->fixture_ = body->CreateFixture(&def);
    c->cx_ = cx;
    c->cy_ = cy;
    c->hx_ = hx;
    c->hy_ = hy;
    c->angle_ = angle;
    if (c->attachedRb_) c->attachedRb_->massDirty_ = true;
    changed = true;
  }
  if (c->fixture_->IsSensor() != c->isTrigger_) {
    c->fixture_->SetSensor(c->isTrigger_);
    changed = true;
  }
  return changed;
}

void PhysicsWorld::SyncTransforms() {
  for (Rigidbody2D* rb : bodies_) {
    rb->ApplyFields();
    // Nothing at or above the body moved since it was last seen: its pose stands.
    const uint64_t version = rb->transform()->version();
    if (version == rb->seenVersion_) continue;
    rb->seenVersion_ = version;
    const Frame2 f = FrameBetween(rb->transform(), nullptr);
    if (f.tx != rb->poseX_ || f.ty != rb->poseY_ || f.rot != rb->poseAngle_) {
      rb->body_->SetTransform(b2Vec2(f.tx, f.ty), f.rot * Mathf::Deg2Rad);
      rb->body_->SetAwake(true);
      rb->moved_ = true;
    }
    StoreFrame(rb, f);
  }
  // Only the colliders told that something at or above their object moved
  // (their body too, which is above them) or that their own fields changed.
  std::vector<Collider2D*> work;
  work.swap(moved_);
  for (Collider2D* c : work) c->moved_ = false;
  for (Collider2D* c : work) {
    if (c->transform_->parent() != c->cachedParent_) Attach(c);
    const bool changed = UpdateShape(c);
    if (changed || (c->attachedRb_ && c->attachedRb_->moved_)) MarkDirty(c);
    if (!c->shapeKnown_) Moved(c);  // out from under its body: looked at again
  }
  work.clear();
  if (moved_.empty()) moved_.swap(work);  // keep the capacity
  for (Rigidbody2D* rb : bodies_) {
    if (rb->massDirty_) rb->ApplyMass();
    rb->moved_ = false;
  }
}

int PhysicsWorld::SubstepsFor(float dt) {
  return std::clamp(static_cast<int>(std::ceil(dt / (kMaxSubstep * kStepSlack))), 1, kMaxSubsteps);
}

void PhysicsWorld::Step(float dt) {
  SyncTransforms();
  // With every body asleep, static or gone a step moves nothing (Box2D too
  // leaves sleeping bodies and their contacts alone), so none is taken.
  const bool awake =
      std::any_of(bodies_.begin(), bodies_.end(), [](const Rigidbody2D* rb) { return rb->body_->IsAwake(); });
  if (dt > 0 && awake) {
    for (Rigidbody2D* rb : bodies_) {
      const b2Vec2 p = rb->body_->GetPosition();
      rb->preX_ = p.x;
      rb->preY_ = p.y;
      rb->preAngle_ = rb->body_->GetAngle();
    }
    const int n = SubstepsFor(dt);
    for (int i = 0; i < n; ++i)
      world_->Step(dt / static_cast<float>(n), kVelocityIterations, kPositionIterations);
    // Bodies the simulation moved drive their transforms.
    for (Rigidbody2D* rb : bodies_) {
      const b2Vec2 p = rb->body_->GetPosition();
      const float angle = rb->body_->GetAngle();
      if (p.x == rb->preX_ && p.y == rb->preY_ && angle == rb->preAngle_) continue;
      Transform* t = rb->transform();
      t->SetPosition({p.x, p.y, t->position().z});
      t->SetRotation(angle / Mathf::Deg2Rad);
      StoreFrame(rb, FrameBetween(t, nullptr));
      for (Collider2D* c : rb->colliders_) MarkDirty(c);
    }
  }
  UpdateTriggers();
  DispatchEnters();
}

// ---- trigger contacts ----

void PhysicsWorld::MarkDirty(Collider2D* c) {
  // The flag keeps a collider from being listed twice.
  if (c->dirty_) return;
  c->dirty_ = true;
  dirty_.push_back(c);
}

void PhysicsWorld::UpdateTriggers() {
  if (dirty_.empty()) return;
  std::vector<Collider2D*> work;
  work.swap(dirty_);
  // Flags are cleared before the evaluation, so a mark made from here on is queued for the next
  // pass.
  for (Collider2D* c : work) c->dirty_ = false;
  for (Collider2D* c : work) Evaluate(c);
  work.clear();
  if (dirty_.empty()) dirty_.swap(work);  // keep the capacity
}

void PhysicsWorld::Evaluate(Collider2D* c) {
  // Collects the present neighbours, then compares them with touching_: new ones start a contact,
  // missing ones end it. Without a fixture the list stays empty and all contacts end.
  found_.clear();
  if (c->fixture_) {
    class Neighbours : public b2QueryCallback {
     public:
      Neighbours(Collider2D* self, std::vector<Collider2D*>& out) : self_(self), out_(out) {}
      bool ReportFixture(b2Fixture* f) override {
        if (f == self_->fixture_) return true;
        Collider2D* o = ColliderOf(f);
        if (OwnerOf(o) == OwnerOf(self_)) return true;
        if (!f->IsSensor() && !self_->fixture_->IsSensor()) return true;
        if (Penetrates(self_->fixture_, f)) out_.push_back(o);
        return true;
      }

     private:
      Collider2D* self_;
      std::vector<Collider2D*>& out_;
    } query(c, found_);
    // A polygon has one child, so index 0 covers the whole box. The query compares bounding boxes
    // only; Penetrates decides.
    world_->QueryAABB(&query, c->fixture_->GetAABB(0));
  }
  for (Collider2D* o : found_) {
    // When both colliders of a pair are dirty, the first evaluation lists the pair on both sides
    // and the second stops here, so one enter is queued.
    if (std::find(c->touching_.begin(), c->touching_.end(), o) != c->touching_.end()) continue;
    c->touching_.push_back(o);
    o->touching_.push_back(c);
    // Held as Ref because a handler for an earlier pair may destroy either collider before this
    // one is delivered.
    enters_.push_back({Ref<Collider2D>(c), Ref<Collider2D>(o)});
  }
  for (size_t i = 0; i < c->touching_.size();) {
    Collider2D* o = c->touching_[i];
    if (std::find(found_.begin(), found_.end(), o) != found_.end()) {
      ++i;
      continue;
    }
    std::erase(o->touching_, c);
    // The last entry moves into slot i and has not been checked yet, so i stays put.
    c->touching_[i] = c->touching_.back();
    c->touching_.pop_back();
  }
}

void PhysicsWorld::DispatchEnters() {
  if (enters_.empty()) return;
  std::vector<Enter> list;
  // Taken out first, so an enter queued during delivery does not change the list being walked.
  list.swap(enters_);
  // In creation order of the pairs, whatever order the broad phase found them in.
  auto key = [](const Enter& e) {
    // Smaller serial first, whichever side found the pair: (7, 3) becomes (3, 7) and comes after
    // (2, 9).
    const uint64_t a = e.a.raw()->creationOrder(), b = e.b.raw()->creationOrder();
    return std::pair(std::min(a, b), std::max(a, b));
  };
  std::sort(list.begin(), list.end(), [&](const Enter& x, const Enter& y) { return key(x) < key(y); });
  for (const Enter& e : list) {
    Deliver(e.a.get(), e.b.get());
    Deliver(e.b.get(), e.a.get());
  }
}

// Tells the components of `self`'s object, and of the object carrying its rigid
// body, that `other` started touching it; skipped when either collider has left
// the world meanwhile (a handler switched it off or hid it).
void PhysicsWorld::Deliver(Collider2D* self, Collider2D* other) {
  if (!self || !other || !self->world_ || !other->world_) return;
  // Collected before any call, since a handler may add or remove components and upset a walk over
  // the live list.
  std::vector<Ref<Component>> targets;
  for (auto& comp : self->gameObject()->components()) targets.emplace_back(comp.get());
  // A body on the collider's own object is left out, or its components would be told twice.
  if (Rigidbody2D* rb = self->attachedRb_; rb && rb->gameObject() != self->gameObject())
    for (auto& comp : rb->gameObject()->components()) targets.emplace_back(comp.get());
  Ref<Collider2D> otherRef(other);
  for (auto& ref : targets) {
    Component* comp = ref.get();
    Collider2D* o = otherRef.get();
    if (!o) return;
    // Checked at the time of the call, as an earlier handler may have switched this component off.
    if (comp && comp->isActiveAndEnabled()) comp->OnTriggerEnter2D(o);
  }
}

// ---- queries ----

Collider2D* PhysicsWorld::OverlapPoint(Vector2 point) const {
  const b2Vec2 p(point.x, point.y);
  PointQuery query(p);
  b2AABB box;
  box.lowerBound = p;
  box.upperBound = p;
  world_->QueryAABB(&query, box);
  return query.best.collider;
}

void PhysicsWorld::OverlapPointAll(Vector2 point, std::vector<Collider2D*>& out) const {
  out.clear();
  const b2Vec2 p(point.x, point.y);
  std::vector<Candidate> all;
  PointQuery query(p, &all);
  b2AABB box;
  box.lowerBound = p;
  box.upperBound = p;
  world_->QueryAABB(&query, box);
  // Topmost first, by the same rule as OverlapPoint, so the first entry is the collider that would
  // return.
  std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) { return a.Above(b); });
  for (const Candidate& c : all) out.push_back(c.collider);
}

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance) const {
  RaycastHit2D hit;
  const float length = direction.Magnitude();
  // Negated so that a NaN length counts as zero too.
  const bool zero = !(length > kZeroDirection);
  const Vector2 dir = zero ? Vector2{} : direction * (1 / length);
  // Box2D reports no hit for a polygon the ray starts in, so this is looked up first. It applies
  // to a zero direction as well, and distance and fraction stay 0.
  if (Collider2D* c = OverlapPoint(origin)) {
    hit.collider.Reset(c);
    hit.point = origin;
    hit.normal = dir * -1;
    return hit;
  }
  // The end point needs a bounded length, even when distance is infinite.
  const float reach = std::min(distance, Physics2D::kMaxRayDistance);
  if (zero || !(reach > 0)) return hit;

  class Closest : public b2RayCastCallback {
   public:
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      Collider2D* c = ColliderOf(f);
      Candidate cand{c, WorldZ(c->transform()), c->creationOrder()};
      // Fixtures come in no set order; at equal fractions the point rule decides.
      if (!best.collider || fraction < this->fraction || (fraction == this->fraction && cand.Above(best))) {
        best = cand;
        this->point = point;
        this->normal = normal;
        this->fraction = fraction;
      }
      // Shortens the ray to this hit, so fixtures farther away drop out while nearer ones still
      // report.
      return fraction;
    }
    Candidate best{nullptr, 0, 0};
    b2Vec2 point, normal;
    float fraction = 1;
  } closest;
  const b2Vec2 p1(origin.x, origin.y), p2(origin.x + dir.x * reach, origin.y + dir.y * reach);
  world_->RayCast(&closest, p1, p2);
  if (!closest.best.collider) return hit;
  hit.collider.Reset(closest.best.collider);
  hit.point = {closest.point.x, closest.point.y};
  hit.normal = {closest.normal.x, closest.normal.y};
  hit.fraction = closest.fraction;
  // The fraction is of the capped reach: 0.25 along a reach of 20 is a distance of 5.
  hit.distance = closest.fraction * reach;
  return hit;
}

}  // namespace engine

/*
 * Passes a rigid body's fields, velocities and forces to its Box2D body, which exists while the
 * component is in a PhysicsWorld. Without a body, velocities are kept in the component and the
 * pose is read from the transform. Calls that change motion run ApplyFields first, so a type or
 * mass set just before them already counts.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics/Box2dConvert.h"
#include "engine/core/Fields.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

GF_COMPONENT_FIELDS(Rigidbody2D)

namespace {
// Zero or negative masses are raised to this, so a dynamic body's mass stays positive.
constexpr float kMinMass = 1e-4f;

}  // namespace

Rigidbody2D::~Rigidbody2D() {
  if (world_) world_->Remove(this);
}

void Rigidbody2D::OnEnable() {
  // The world_ test keeps the body from being added twice.
  if (PhysicsWorld* w = PhysicsWorld::Current(); w && !world_) w->Add(this);
}

void Rigidbody2D::OnDisable() {
  if (world_) world_->Remove(this);
}

void Rigidbody2D::ApplyFields() {
  if (!body_) return;
  if (bodyType != appliedType_) {
    appliedType_ = bodyType;
    body_->SetType(ToB2(bodyType));
    body_->SetAwake(true);
    // SetType makes Box2D recompute the mass from density, so ours must be applied again.
    massDirty_ = true;
  }
  if (gravityScale != appliedGravity_) {
    appliedGravity_ = gravityScale;
    body_->SetGravityScale(gravityScale);
    body_->SetAwake(true);
  }
  if (mass != appliedMass_) massDirty_ = true;
  if (massDirty_) ApplyMass();
}

// Box2D derives mass from density and area; we keep the shape's distribution
// (centre and inertia) and scale it to `mass`, as the scene sets it.
void Rigidbody2D::ApplyMass() {
  massDirty_ = false;
  appliedMass_ = mass;
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  const float m = std::max(mass, kMinMass);
  // Returns to the density-based values, so the scaling does not build on an earlier one.
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  if (body_->GetFixtureList() && md.mass > 0) {
    const float cc = b2Dot(md.center, md.center);
    // Box2D gives the inertia about the body's origin; the offset part is taken out, the rest
    // scaled, and the offset part added for the new mass. With mass 2, I = 20 and cc = 9 the
    // central part is 2; for m = 4 it becomes 4 + 36 = 40.
    const float centralInertia = md.I - md.mass * cc;
    md.I = centralInertia * (m / md.mass) + m * cc;
  } else {
    // No shape yet: spin like a unit square.
    md.center.SetZero();
    // A unit square has inertia m * (1 + 1) / 12.
    md.I = m / 6;
  }
  md.mass = m;
  body_->SetMassData(&md);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  bodyType = type;
  ApplyFields();
}

Vector2 Rigidbody2D::velocity() const {
  if (!body_) return velocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
  velocity_ = v;
  if (!body_) return;
  ApplyFields();
  body_->SetLinearVelocity(b2Vec2(v.x, v.y));
  // Setting zero leaves a sleeping body asleep.
  if (v.x != 0 || v.y != 0) body_->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() / Mathf::Deg2Rad : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (!body_) return;
  ApplyFields();
  body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
  if (degreesPerSecond != 0) body_->SetAwake(true);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!body_) return;
  ApplyFields();
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
  else
    body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_) return;
  ApplyFields();
  if (mode == ForceMode2D::Impulse)
    body_->ApplyAngularImpulse(torque, true);
  else
    body_->ApplyTorque(torque, true);
}

Vector2 Rigidbody2D::position() const {
  if (!body_) return transform()->position().xy();
  const b2Vec2 p = body_->GetPosition();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  return body_ ? body_->GetAngle() / Mathf::Deg2Rad : transform()->rotation();
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

}  // namespace engine

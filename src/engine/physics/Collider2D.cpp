/*
 * Ties a collider to the physics world: enabling adds it to the current one, disabling or
 * destroying removes it, and shape changes are reported while it belongs to one.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Raised before use, so the first collider gets 1.
uint64_t nextSerial = 0;
}

Collider2D::Collider2D() : serial_(++nextSerial) {}

Collider2D::~Collider2D() {
  if (world_) world_->Remove(this);
}

void Collider2D::OnEnable() {
  // The world_ test keeps a collider that already belongs to a world from being added twice.
  if (PhysicsWorld* w = PhysicsWorld::Current(); w && !world_) w->Add(this);
}

void Collider2D::OnDisable() {
  if (world_) world_->Remove(this);
}

void Collider2D::SetOffset(Vector2 offset) {
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider2D::ShapeChanged() {
  if (world_) world_->Moved(this);
}

bool Collider2D::IsTouching(const Collider2D* other) const {
  return std::find(touching_.begin(), touching_.end(), other) != touching_.end();
}

bool Collider2D::OverlapPoint(Vector2 point) const {
  // With no fixture, no point overlaps.
  return fixture_ && fixture_->TestPoint(b2Vec2(point.x, point.y));
}

}  // namespace engine

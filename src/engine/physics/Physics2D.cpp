/*
 * Forwards each static call to the current physics world, so callers need no check of their own.
 * With no world, queries come back empty, gravity reads as the default and the other calls do
 * nothing: a gravity set then is dropped, not kept for a later world.
 */
#include "engine/physics/Physics2D.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->Raycast(origin, direction, distance) : RaycastHit2D{};
}

Collider2D* Physics2D::OverlapPoint(Vector2 point) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->OverlapPoint(point) : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point) {
  std::vector<Collider2D*> out;
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->OverlapPointAll(point, out);
  return out;
}

Vector2 Physics2D::gravity() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->gravity() : Vector2{0, -9.81f};
}

void Physics2D::SetGravity(Vector2 g) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

void Physics2D::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace engine

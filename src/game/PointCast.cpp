/*
 * Answers what lies under a world point, by a ray along the camera's direction or by an overlap
 * test.
 */
#include "game/PointCast.h"

#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "game/InputHelper.h"

namespace {
// Without a main camera the direction is zero, as with a camera looking straight along z.
engine::Vector2 CastDirection() {
  engine::Camera* cam = InputHelper::MainCamera();
  return cam ? cam->forward().xy() : engine::Vector2{0, 0};
}
}  // namespace

engine::GameObject* PointCast::At(engine::Vector3 world) {
  engine::RaycastHit2D hit = engine::Physics2D::Raycast(world.xy(), CastDirection());
  return hit.collider ? hit.collider->gameObject() : nullptr;
}

engine::GameObject* PointCast::Find(engine::Vector3 world, const std::string& tag) {
  // A zero direction allows the overlap test, which looks past colliders with other tags.
  const engine::Vector2 direction = CastDirection();
  if (direction.x != 0 || direction.y != 0) {  // a tilted camera: only the first hit is seen
    engine::GameObject* hit = At(world);
    return hit && hit->CompareTag(tag) ? hit : nullptr;
  }
  for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll(world.xy()))
    if (c->gameObject()->CompareTag(tag)) return c->gameObject();
  return nullptr;
}

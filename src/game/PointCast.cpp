#include "game/PointCast.h"

#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "game/InputHelper.h"

engine::GameObject* PointCast::At(engine::Vector3 world) {
  engine::Vector2 direction{0, 0};
  if (engine::Camera* cam = InputHelper::MainCamera()) direction = cam->forward().xy();
  engine::RaycastHit2D hit = engine::Physics2D::Raycast(world.xy(), direction);
  return hit.collider ? hit.collider->gameObject() : nullptr;
}

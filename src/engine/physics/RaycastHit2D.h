// What a 2D ray cast found: the collider (none when nothing was hit), where,
// and how far along the ray.
#pragma once
#include "engine/physics/Collider2D.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

struct RaycastHit2D {
  Ref<Collider2D> collider;
  Vector2 point{};
  Vector2 normal{};    // zero for a point query; against the ray when it starts inside
  float distance = 0;  // 0 when the collider contains the ray's origin
  float fraction = 0;  // of the cast's length

  explicit operator bool() const { return collider.get() != nullptr; }
  Transform* transform() const { return collider ? collider->transform() : nullptr; }
  GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
};

}  // namespace engine

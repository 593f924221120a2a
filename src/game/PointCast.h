// The one physics query of the puzzle: a 2D ray cast from a world point along
// the main camera's forward direction (reduced to x and y). With the camera
// looking along z that finds the collider under the point, triggers included.
#pragma once
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

struct PointCast {
  // The object of the first collider hit, or none.
  static engine::GameObject* At(engine::Vector3 world);
  // The first object with this tag among everything under the point, or none.
  // The drop rule asks for ground and hold cells this way, so a marker's
  // trigger standing over the ground cannot hide it.
  static engine::GameObject* Find(engine::Vector3 world, const std::string& tag);
};

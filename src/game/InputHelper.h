// Pointer helpers: the primary pointer's screen position in world x and y.
#pragma once
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

class InputHelper {
 public:
  // Through the main camera; the screen point is taken at depth 0.
  static engine::Vector3 WorldPosition();
  static engine::Vector3 WorldPosition(engine::Camera* cam);
  // The main camera, remembered while it stays the main camera: looking it up
  // scans every component, too slow for each cast of a drop.
  static engine::Camera* MainCamera();
};

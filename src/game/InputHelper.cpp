/*
 * Turns the pointer's screen position into world x and y, with z fixed at 0; without a camera the
 * screen x and y are passed through unchanged.
 */
#include "game/InputHelper.h"

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"

engine::Camera* InputHelper::MainCamera() { return engine::Camera::main(); }

engine::Vector3 InputHelper::WorldPosition() { return WorldPosition(MainCamera()); }

engine::Vector3 InputHelper::WorldPosition(engine::Camera* cam) {
  engine::Vector3 screen = engine::Input::mousePosition();
  screen.z = 0;
  if (!cam) return {screen.x, screen.y, 0};
  engine::Vector3 world = cam->ScreenToWorldPoint(screen);
  return {world.x, world.y, 0};
}

#include "game/InputHelper.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Ref.h"

engine::Camera* InputHelper::MainCamera() {
  static engine::Ref<engine::Camera> cached;
  engine::Camera* cam = cached.get();
  if (!cam || !cam->isActiveAndEnabled() || !cam->gameObject()->CompareTag("MainCamera")) {
    cam = engine::Camera::main();
    cached.Reset(cam);
  }
  return cam;
}

engine::Vector3 InputHelper::WorldPosition() { return WorldPosition(MainCamera()); }

engine::Vector3 InputHelper::WorldPosition(engine::Camera* cam) {
  engine::Vector3 screen = engine::Input::mousePosition();
  screen.z = 0;
  if (!cam) return {screen.x, screen.y, 0};
  engine::Vector3 world = cam->ScreenToWorldPoint(screen);
  return {world.x, world.y, 0};
}

/*
 * Finds the active main camera and maps points between screen pixels and world units, both ways
 * from the camera's position, orthographicSize and the screen's current size.
 */
#include "engine/render/Camera.h"

#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"

namespace engine {

GF_COMPONENT_FIELDS(Camera)

Camera* Camera::main() {
  World* e = World::Current();
  if (!e) return nullptr;
  // Asked for on every pointer cast: keep the run's last answer while it still holds.
  static const RunValue<Ref<Camera>> lastMain;
  Ref<Camera>& cached = lastMain;
  // Checked again on each call, since the camera may have been disabled or retagged since it was
  // kept.
  if (Camera* cam = cached.get(); cam && cam->isActiveAndEnabled() && cam->gameObject()->CompareTag("MainCamera"))
    return cam;
  Camera* found = nullptr;
  e->ForEachComponent([&](Component* c) {
    if (found) return;
    if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->isActiveAndEnabled() &&
                                               cam->gameObject()->CompareTag("MainCamera"))
      found = cam;
  });
  // A null is kept too, so without a main camera every call searches again.
  cached.Reset(found);
  return found;
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

// With orthographicSize 5 on a 1600x900 screen the view is 10 high, so y = 900 lands 5 above the
// camera.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Vector3 p = transform()->position();
  const float h = orthographicSize * 2, w = h * aspect();
  return {p.x + (screen.x / static_cast<float>(Screen::width()) - 0.5f) * w,
          p.y + (screen.y / static_cast<float>(Screen::height()) - 0.5f) * h, screen.z};
}

// Undoes ScreenToWorldPoint in x and y; z becomes the distance from the camera's z.
Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 p = transform()->position();
  const float h = orthographicSize * 2, w = h * aspect();
  return {((world.x - p.x) / w + 0.5f) * static_cast<float>(Screen::width()),
          ((world.y - p.y) / h + 0.5f) * static_cast<float>(Screen::height()), world.z - p.z};
}

}  // namespace engine

// The orthographic camera. The main camera (tag "MainCamera") converts the
// pointer's screen position into world x and y; it looks along +z.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
  GF_COMPONENT(Camera)
 public:
  float orthographicSize = 5;  // half the view height in world units
  Color backgroundColor{0.55f, 0.8f, 0.95f, 1};

  template <class V>
  void Fields(V& v) {
    v("orthographicSize", orthographicSize);
    v("backgroundColor", backgroundColor);
  }

  static Camera* main();
  float aspect() const;
  // Screen pixels (origin bottom left) to world; z of the result is `screen.z`.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // Looks along the object's z axis; only rotation about z exists, so this is (0, 0, 1).
  Vector3 forward() const { return {0, 0, 1}; }
};

}  // namespace engine

// The rectangle of a UI object, in design pixels of its Canvas. Anchors are
// points of the parent's rectangle (0..1, from the bottom left); the object's
// local position (Transform.localPosition x and y) places its pivot relative
// to the anchor point, and its scale and rotation turn about the pivot. With
// both anchors at the parent's centre (the default) the local position is
// simply the offset from the parent's centre and `size` the size. With the
// anchors apart the rectangle stretches with the parent: the size is the
// anchored span plus `size` (so {0, 0} fills it exactly).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform : public Component {
  GF_COMPONENT(RectTransform)
 public:
  Vector2 size{100, 100};
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};

  template <class V>
  void Fields(V& v) {
    v("size", size);
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
  }

  // Stretches over the whole parent.
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    size = {0, 0};
  }
};

}  // namespace engine

// An axis-aligned box collider in its object's frame: `size` centred at
// `offset`, scaled and turned with the object.
#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
  GF_COMPONENT(BoxCollider2D)
 public:
  Vector2 size{1, 1};

  template <class V>
  void Fields(V& v) {
    v("size", size);
    ColliderFields(v);
  }

 protected:
  Vector2 BoxSize() const override { return size; }
};

}  // namespace engine

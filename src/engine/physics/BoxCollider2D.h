// An axis-aligned box collider in its object's frame: `size` centred at
// `offset`, scaled and turned with the object.
#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
  GF_COMPONENT(BoxCollider2D)
 public:
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size) {
    size_ = size;
    ShapeChanged();
  }

  template <class V>
  void Fields(V& v) {
    v("size", size_);
    ColliderFields(v);
  }

 protected:
  Vector2 BoxSize() const override { return size_; }

 private:
  Vector2 size_{1, 1};
};

}  // namespace engine

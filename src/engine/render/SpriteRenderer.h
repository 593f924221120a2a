// Draws a sprite at its object in the world: tinted by a colour, ordered by
// sortingOrder (higher in front; equal orders keep scene order), optionally
// mirrored. Its size is `size` in world units, or, when that is zero, the
// sprite's own size from the SpriteLibrary (pixels / pixels per unit), both
// times the object's scale.
#pragma once
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class SpriteRenderer : public Component {
  GF_COMPONENT(SpriteRenderer)
 public:
  SpriteRenderer() : Component(DrawKind::Sprite) {}
  Sprite sprite;
  Color color{};
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;
  Vector2 size{};  // world units before scale; zero: the sprite's own size

  template <class V>
  void Fields(V& v) {
    v("sprite", sprite);
    v("color", color);
    v("sortingOrder", sortingOrder);
    v("flipX", flipX);
    v("flipY", flipY);
    v("size", size);
  }

  // Size before the object's scale: `size`, else the sprite's, else zero.
  Vector2 LocalSize() const;
  // The pivot (0..1 of the size) of the sprite; the centre when unknown.
  Vector2 Pivot() const;
  // LocalSize and Pivot from one look-up of the sprite (drawing asks both every frame).
  void Shape(Vector2& size, Vector2& pivot) const;
  // Axis-aligned world box around the drawn sprite (rotation included).
  void WorldBounds(Vector2& min, Vector2& max) const;
};

}  // namespace engine

/*
 * Works out a sprite's size, pivot and world box, looking the sprite up by name on each call, so
 * art registered later counts from the next call.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Affine2D.h"
#include "engine/core/Fields.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

GF_COMPONENT_FIELDS(SpriteRenderer)

Vector2 SpriteRenderer::LocalSize() const {
  Vector2 s, p;
  Shape(s, p);
  return s;
}

Vector2 SpriteRenderer::Pivot() const {
  Vector2 s, p;
  Shape(s, p);
  return p;
}

void SpriteRenderer::Shape(Vector2& localSize, Vector2& pivot) const {
  const SpriteInfo* info = sprite ? SpriteLibrary::Get().Find(sprite.name) : nullptr;
  pivot = info ? info->pivot : Vector2{0.5f, 0.5f};
  // One non-zero side is enough to override the sprite's own size: {2, 0} gives a height of 0.
  if (size.x != 0 || size.y != 0)
    localSize = size;
  else
    localSize = info ? info->WorldSize() : Vector2{};
}

void SpriteRenderer::WorldBounds(Vector2& min, Vector2& max) const {
  Vector2 s, p;
  Shape(s, p);
  const Vector3 pos = transform()->position(), scale = transform()->lossyScale();
  const Affine2D m = Affine2D::TRS(pos.xy(), transform()->rotation(), {scale.x, scale.y});
  // Corners are relative to the pivot: size {2, 4} with pivot {0.5, 0} spans x -1 to 1 and y 0 to
  // 4.
  const Vector2 corners[] = {{-p.x * s.x, -p.y * s.y},
                             {(1 - p.x) * s.x, -p.y * s.y},
                             {-p.x * s.x, (1 - p.y) * s.y},
                             {(1 - p.x) * s.x, (1 - p.y) * s.y}};
  // Starting from a real corner keeps the world origin out of the box.
  min = max = m.Apply(corners[0]);
  for (const Vector2& c : corners) {
    const Vector2 w = m.Apply(c);
    min = {std::min(min.x, w.x), std::min(min.y, w.y)};
    max = {std::max(max.x, w.x), std::max(max.y, w.y)};
  }
}

}  // namespace engine

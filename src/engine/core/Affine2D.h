// A 2D affine transform (rotation, scale and translation in the plane), for
// skeleton poses and UI layout: p' = (a*x + c*y + tx, b*x + d*y + ty).
#pragma once
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Translate, then rotate (degrees, counter-clockwise) and scale about the origin.
  static Affine2D TRS(Vector2 t, float degrees, Vector2 s) {
    if (degrees == 0) return {s.x, 0, 0, s.y, t.x, t.y};
    const float r = degrees * Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // This after `inner`: (this * inner)(p) = this(inner(p)).
  Affine2D operator*(const Affine2D& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
  }
  float Determinant() const { return a * d - b * c; }
  // The inverse; a degenerate transform (zero scale) maps everything to the origin.
  Affine2D Inverse() const {
    const float det = Determinant();
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    const float i = 1 / det;
    return {d * i, -b * i, -c * i, a * i, (c * ty - d * tx) * i, (b * tx - a * ty) * i};
  }
  float RotationDegrees() const { return std::atan2(b, a) / Mathf::Deg2Rad; }
  Vector2 Scale() const {
    return {std::sqrt(a * a + b * b), Determinant() / std::sqrt(a * a + b * b + 1e-30f)};
  }
};

}  // namespace engine

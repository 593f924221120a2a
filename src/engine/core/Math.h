// Small value types for positions, scales and colours, with the few helpers
// the game needs.
#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

// Plain value types whose operators work component by component, with interpolation built on top
// of them. Equality compares the floats exactly, so two results that differ only by rounding are
// unequal. Vectors start at zero, while a colour starts as opaque white.
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  bool operator==(const Vector3&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  Vector2 xy() const { return {x, y}; }
  // `t` is not limited to 0..1; a value outside that range lands beyond `a` or `b` on the same
  // line.
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

namespace Mathf {
// Pi / 180: degrees times this gives radians, so 180 becomes about 3.14159.
constexpr float Deg2Rad = 0.017453292519943295f;
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Unclamped as well: from 2 to 6, a `t` of 0.5 gives 4 and 1.5 gives 8.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace Mathf

}  // namespace engine

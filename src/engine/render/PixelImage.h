// A picture painted by code: anti-aliased shapes (circles, ellipses, rounded
// boxes, thick lines, polygons) filled with flat colours or gradients. Shape
// coordinates are design pixels from the top-left corner (y down); the image
// holds about `density` real pixels per design pixel, so one painting serves
// any texture size. The picture's design size fills its whole pixels exactly
// (each way a little denser where the size is not a whole number of pixels),
// so a picture stretched over a wide place has no half-empty last column. An image may hold only a band of
// the picture's rows, so one large picture can be painted by several threads at once, each its band.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A shape is a signed distance (negative inside) over a bounding box. The
// distance moves by no more than the point does (as every shape here does):
// painting steps over runs of pixels it shows to be surely inside or out.
struct Shape {
  float x0, y0, x1, y1;
  std::function<float(float x, float y)> distance;

  static Shape Circle(float cx, float cy, float r);
  static Shape Ellipse(float cx, float cy, float rx, float ry);
  static Shape Box(float x, float y, float w, float h, float radius = 0);
  static Shape Line(Vector2 a, Vector2 b, float width);  // round caps
  static Shape Polygon(std::vector<Vector2> points);     // any simple polygon
  // The band of the given width around the outline of `s`.
  static Shape Ring(Shape s, float width);
};

// How a pixel inside a shape is coloured.
struct Paint {
  std::function<Color(float x, float y)> at;
  // The same colour all along a row (solid and vertical paints): asked once a row.
  bool alongRows = false;
  static Paint Solid(Color c);
  static Paint Vertical(Color top, Color bottom, float y0, float y1);
  static Paint Radial(Color centre, Color edge, float cx, float cy, float r);
};

class PixelImage {
  struct Px {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
  };

 public:
  // A painter's pixels from one band to the next: a picture made with it
  // takes them (cleared) instead of new memory, each page of which costs a
  // fault (16 bytes a pixel, most of a band's painting), and gives them back
  // when it goes.
  class Scratch {
    friend class PixelImage;
    std::vector<Px> pixels_;
  };

  PixelImage(float designWidth, float designHeight, float density);
  // Rows [firstRow, firstRow + rows) of that picture only (clamped to it),
  // in `scratch`'s pixels when given.
  PixelImage(float designWidth, float designHeight, float density, int firstRow, int rows,
             Scratch* scratch = nullptr);
  ~PixelImage();
  PixelImage(const PixelImage&) = delete;
  PixelImage& operator=(const PixelImage&) = delete;
  // The whole picture's size in pixels, whatever band is held.
  static int PixelsFor(float designSize, float density);
  int width() const { return width_; }
  int height() const { return height_; }
  int firstRow() const { return firstRow_; }
  int rows() const { return rows_; }
  // Real pixels per design pixel across and down.
  float densityX() const { return densityX_; }
  float densityY() const { return densityY_; }

  void Fill(const Shape& shape, const Paint& paint);
  void Fill(const Shape& shape, Color colour) { Fill(shape, Paint::Solid(colour)); }
  // Clears what lies under the shape (cut-outs).
  void Erase(const Shape& shape);
  // RGBA bytes, straight alpha, rows from the top, as textures take them: the
  // rows held, into `out` (width() * rows() * 4 bytes) or a new vector.
  void ToRgba(uint8_t* out) const;
  std::vector<uint8_t> ToRgba() const;
  Color At(int x, int y) const;  // straight alpha; y is a row of the whole picture, inside the band

 private:
  template <class Blend>
  void Cover(const Shape& shape, Blend blend);
  int width_, height_;
  int firstRow_, rows_;
  float densityX_, densityY_;
  float edgeDensity_;  // the one a distance is measured in pixels by: the larger, so edges stay whole
  std::vector<Px> pixels_;
  Scratch* scratch_;
};

// Colours from 0-255 components, for art tables.
constexpr Color Rgb(int r, int g, int b, int a = 255) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}
Color Shade(Color c, float factor);  // darker below 1, lighter above

}  // namespace engine

/*
 * Turns shapes into anti-aliased pixels, held as premultiplied floats and handed out as
 * straight-alpha colours or bytes. A shape pairs a bounding box with a signed distance, a paint is
 * a colour function, and both are asked in design coordinates at pixel centres. Fill and Erase
 * both go through Cover, which walks the part of the box inside the held band, turns distance into
 * coverage and passes each touched pixel to their blend. Rows are counted in the whole picture,
 * and firstRow_ is taken off only where the stored pixels are indexed.
 */
#include "engine/render/PixelImage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// h is how far along from a to b the nearest point lies, held to 0..1 so that past an end the end
// itself counts, which gives Line its round caps. When a and b coincide, h stays 0 instead of
// dividing by zero.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 pa = p - a, ba = b - a;
  const float len2 = ba.x * ba.x + ba.y * ba.y;
  const float h = len2 > 0 ? std::clamp((pa.x * ba.x + pa.y * ba.y) / len2, 0.0f, 1.0f) : 0;
  return Length(pa.x - ba.x * h, pa.y - ba.y * h);
}

}  // namespace

Shape Shape::Circle(float cx, float cy, float r) {
  return {cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return Length(x - cx, y - cy) - r; }};
}

// Scaling by the smaller radius keeps the result from exceeding the true distance: with radii 10
// and 5, a point 20 to the right of the centre gives (2 - 1) * 5 = 5, not 10. Cover skips pixels
// by this value, so too large a one could step over the outline.
Shape Shape::Ellipse(float cx, float cy, float rx, float ry) {
  const float k = std::min(rx, ry);
  return {cx - rx, cy - ry, cx + rx, cy + ry,
          [=](float x, float y) { return (Length((x - cx) / rx, (y - cy) / ry) - 1) * k; }};
}

Shape Shape::Box(float x, float y, float w, float h, float radius) {
  const float hx = w / 2, hy = h / 2, cx = x + hx, cy = y + hy;
  // Capped at the half sizes so that the corner arcs fit: a 20 by 10 box asked for radius 8 gets
  // 5.
  const float r = std::min({radius, hx, hy});
  return {x, y, x + w, y + h, [=](float px, float py) {
            // Measured from the box shrunk by r on each side: beyond it the length to its nearest
            // point counts, within it the nearer side does, as a negative number.
            const float qx = std::abs(px - cx) - (hx - r), qy = std::abs(py - cy) - (hy - r);
            return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
          }};
}

Shape Shape::Line(Vector2 a, Vector2 b, float width) {
  const float r = width / 2;
  return {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
          [=](float x, float y) {
            return SegmentDistance({x, y}, a, b) - r;
          }};
}

Shape Shape::Polygon(std::vector<Vector2> v) {
  // There must be at least one point, as the first is read before the loop.
  float x0 = v[0].x, y0 = v[0].y, x1 = x0, y1 = y0;
  for (const Vector2& p : v) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1, y1, [v = std::move(v)](float x, float y) {
            // Distance to the nearest edge, negative when an odd number of edges lie to the left.
            float d = 1e30f;
            bool inside = false;
            for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
              d = std::min(d, SegmentDistance({x, y}, v[j], v[i]));
              // Flips for each edge crossing the point's row to its right. A vertex exactly on the
              // row counts as not above it, so an outline passing through it is counted once, and
              // level edges are passed over, which keeps the divisor from being zero.
              if ((v[i].y > y) != (v[j].y > y) &&
                  x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
            }
            return inside ? -d : d;
          }};
}

Shape Shape::Ring(Shape s, float width) {
  const float h = width / 2;
  return {s.x0 - h, s.y0 - h, s.x1 + h, s.y1 + h,
          [d = std::move(s.distance), h](float x, float y) { return std::abs(d(x, y)) - h; }};
}

Paint Paint::Solid(Color c) {
  return {[c](float, float) { return c; }, true};
}

Paint Paint::Vertical(Color top, Color bottom, float y0, float y1) {
  auto at = [=](float, float y) {
    const float t = y1 > y0 ? Mathf::Clamp01((y - y0) / (y1 - y0)) : 0;
    return Color{Mathf::Lerp(top.r, bottom.r, t), Mathf::Lerp(top.g, bottom.g, t),
                 Mathf::Lerp(top.b, bottom.b, t), Mathf::Lerp(top.a, bottom.a, t)};
  };
  return {at, true};
}

Paint Paint::Radial(Color centre, Color edge, float cx, float cy, float r) {
  return {[=](float x, float y) {
    const float t = Mathf::Clamp01(Length(x - cx, y - cy) / r);
    return Color{Mathf::Lerp(centre.r, edge.r, t), Mathf::Lerp(centre.g, edge.g, t),
                 Mathf::Lerp(centre.b, edge.b, t), Mathf::Lerp(centre.a, edge.a, t)};
  }};
}

Color Shade(Color c, float f) {
  // Up to 1 the colour is scaled towards black, above 1 it moves towards white by the excess: 1.25
  // goes a quarter of the way. Alpha stays.
  if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
  const float t = f - 1;
  return {Mathf::Lerp(c.r, 1, t), Mathf::Lerp(c.g, 1, t), Mathf::Lerp(c.b, 1, t), c.a};
}

int PixelImage::PixelsFor(float designSize, float density) {
  return std::max(1, static_cast<int>(std::ceil(designSize * density)));
}

PixelImage::PixelImage(float designWidth, float designHeight, float density)
    : PixelImage(designWidth, designHeight, density, 0, PixelsFor(designHeight, density)) {}

// The density is worked out again from the rounded-up size: 10.5 design pixels at density 1 make
// 11 pixels and a densityX_ of about 1.048. The initialisers build on each other (height_,
// firstRow_, rows_), so the members must stay declared in this order.
PixelImage::PixelImage(float designWidth, float designHeight, float density, int firstRow, int rows,
                       Scratch* scratch)
    : width_(PixelsFor(designWidth, density)),
      height_(PixelsFor(designHeight, density)),
      firstRow_(std::clamp(firstRow, 0, height_)),
      rows_(std::clamp(rows, 0, height_ - firstRow_)),
      densityX_(designWidth > 0 ? static_cast<float>(width_) / designWidth : density),
      densityY_(designHeight > 0 ? static_cast<float>(height_) / designHeight : density),
      edgeDensity_(std::max(densityX_, densityY_)),
      scratch_(scratch) {
  // assign clears every pixel but keeps the capacity taken over. The destructor moves the memory
  // back, so the scratch must outlive the image.
  if (scratch_) pixels_ = std::move(scratch_->pixels_);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(rows_), Px{});
}

PixelImage::~PixelImage() {
  if (scratch_) scratch_->pixels_ = std::move(pixels_);
}

// Pixels whose coverage is taken as sure from a neighbour's distance keep
// this much of it in hand against float rounding (in pixels).
constexpr float kRoundingMargin = 0.05f;

template <class Blend>
void PixelImage::Cover(const Shape& shape, Blend blend) {
  // One pixel wider than the box on each side, for the soft edge, then cut to the picture and the
  // band.
  const int px0 = std::max(0, static_cast<int>(std::floor(shape.x0 * densityX_)) - 1);
  const int py0 = std::max(firstRow_, static_cast<int>(std::floor(shape.y0 * densityY_)) - 1);
  const int px1 = std::min(width_, static_cast<int>(std::ceil(shape.x1 * densityX_)) + 1);
  const int py1 = std::min(firstRow_ + rows_, static_cast<int>(std::ceil(shape.y1 * densityY_)) + 1);
  const float invX = 1.0f / densityX_, invY = 1.0f / densityY_;
  for (int py = py0; py < py1; ++py) {
    const float y = (static_cast<float>(py) + 0.5f) * invY;
    Px* row = &pixels_[static_cast<size_t>(py - firstRow_) * static_cast<size_t>(width_)];
    for (int px = px0; px < px1;) {
      const float x = (static_cast<float>(px) + 0.5f) * invX;
      // Coverage from the distance in real pixels gives a one-pixel soft edge at any density.
      const float d = shape.distance(x, y) * edgeDensity_;
      // A pixel centred on the outline is half covered; half a pixel further in it is full, half a
      // pixel out it is empty.
      const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (cover > 0) blend(row[px], x, y, cover);
      // The distance changes by a pixel a pixel at most (by a little less
      // across where the picture is denser down): the pixels after this one,
      // up to its distance less the soft edge (and a margin for rounding),
      // are as surely wholly covered, or wholly not, and their distance is
      // not asked.
      const int sure = static_cast<int>((std::abs(d) - 0.5f - kRoundingMargin) * densityX_ / edgeDensity_);
      // With equal densities, d = -10 gives sure = 9: the next 9 pixels are filled without asking
      // and px + 10 is asked. Near the outline sure is 0 or less, and the max keeps the step at
      // one pixel.
      const int next = std::min(px1, px + 1 + std::max(sure, 0));
      if (d < 0)
        for (int k = px + 1; k < next; ++k) blend(row[k], (static_cast<float>(k) + 0.5f) * invX, y, 1.0f);
      px = next;
    }
  }
}

void PixelImage::Fill(const Shape& shape, const Paint& paint) {
  // No pixel centre has a negative y, so the first pixel always asks the paint.
  float rowY = -1;
  Color rowColour{};
  Cover(shape, [&](Px& d, float x, float y, float cover) {
    if (!paint.alongRows || y != rowY) {
      rowColour = paint.at(x, y);
      rowY = y;
    }
    const Color c = rowColour;
    // Source-over on premultiplied values: alpha 0.5 at half coverage gives a = 0.25, adding a
    // quarter of the colour and keeping three quarters of what was there.
    const float a = c.a * cover;
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
  });
}

void PixelImage::Erase(const Shape& shape) {
  Cover(shape, [](Px& d, float, float, float cover) {
    // Colour must shrink along with alpha, or dividing by alpha later would brighten what is left.
    d.r *= 1 - cover, d.g *= 1 - cover, d.b *= 1 - cover, d.a *= 1 - cover;
  });
}

Color PixelImage::At(int x, int y) const {
  if (x < 0 || x >= width_ || y < firstRow_ || y >= firstRow_ + rows_)
    throw std::out_of_range("PixelImage::At");
  const Px& p =
      pixels_[static_cast<size_t>(y - firstRow_) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  if (p.a <= 0) return {0, 0, 0, 0};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

std::vector<uint8_t> PixelImage::ToRgba() const {
  std::vector<uint8_t> out(pixels_.size() * 4);
  ToRgba(out.data());
  return out;
}

void PixelImage::ToRgba(uint8_t* out) const {
  // Rounds half away from zero as lround does, without its call per channel:
  // the float product made exact in a double, plus a half, cut towards zero.
  auto byte = [](float v) {
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(std::clamp(v, 0.0f, 1.0f) * 255) + 0.5));
  };
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const Px& p = pixels_[i];
    // Clear pixels come out as four zero bytes instead of dividing by zero.
    const float inv = p.a > 0 ? 1 / p.a : 0;
    out[i * 4 + 0] = byte(p.r * inv);
    out[i * 4 + 1] = byte(p.g * inv);
    out[i * 4 + 2] = byte(p.b * inv);
    out[i * 4 + 3] = byte(p.a);
  }
}

}  // namespace engine

// Reads an 8-bit RGB or RGBA PNG (the screenshots the game writes) for tests
// that look at pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gapfill::test {

struct Rgba {
  uint8_t r, g, b, a;
};

class PngImage {
 public:
  // Empty (ok() false, with the reason in error()) when the file is missing or not such a PNG.
  explicit PngImage(const std::string& path);
  bool ok() const { return !pixels_.empty(); }
  const std::string& error() const { return error_; }
  int w() const { return width_; }
  int h() const { return height_; }
  Rgba At(int x, int y) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;  // RGBA rows
  std::string error_;
};

}  // namespace gapfill::test

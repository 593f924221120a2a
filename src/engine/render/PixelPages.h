// A large picture's pixels in pages the system hands over already mapped.
// Pictures over a few hundred kilobytes come straight from the system, and
// each of their pages is first a fault when the picture is first written:
// for the scene kept under a popup (2 MB, made in the popup's first frame)
// those faults were a third of that frame. Here the pages come mapped in one
// call; where that cannot be asked for (the browser), an ordinary allocation.
#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

class PixelPages {
 public:
  PixelPages() = default;
  explicit PixelPages(size_t count);  // `count` pixels, their values not set
  ~PixelPages();
  PixelPages(PixelPages&& other) noexcept;
  PixelPages& operator=(PixelPages&& other) noexcept;
  PixelPages(const PixelPages&) = delete;
  PixelPages& operator=(const PixelPages&) = delete;

  uint32_t* get() const { return pixels_; }
  explicit operator bool() const { return pixels_ != nullptr; }
  void reset();

 private:
  uint32_t* pixels_ = nullptr;
  size_t bytes_ = 0;
  bool mapped_ = false;
};

}  // namespace engine

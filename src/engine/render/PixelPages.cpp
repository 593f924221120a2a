/*
 * Owns one block of pixels, from mmap on Linux or from new[] elsewhere and when mmap fails;
 * mapped_ records which, so that reset frees it the right way.
 */
#include "engine/render/PixelPages.h"

#include <new>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace engine {

PixelPages::PixelPages(size_t count) : bytes_(count * sizeof(uint32_t)) {
  if (count == 0) return;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (p != MAP_FAILED) {
    pixels_ = static_cast<uint32_t*>(p);
    mapped_ = true;
    return;
  }
#endif
  // If this fails too the pointer stays null, so callers must test the object before writing.
  pixels_ = new (std::nothrow) uint32_t[count];
}

PixelPages::~PixelPages() { reset(); }

PixelPages::PixelPages(PixelPages&& other) noexcept
    : pixels_(std::exchange(other.pixels_, nullptr)), bytes_(other.bytes_), mapped_(other.mapped_) {}

PixelPages& PixelPages::operator=(PixelPages&& other) noexcept {
  if (this != &other) {
    reset();
    // Nulling the other's pointer makes its destructor do nothing, so the block is freed once.
    pixels_ = std::exchange(other.pixels_, nullptr);
    bytes_ = other.bytes_;
    mapped_ = other.mapped_;
  }
  return *this;
}

void PixelPages::reset() {
  if (!pixels_) return;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (mapped_) {
    munmap(pixels_, bytes_);
    pixels_ = nullptr;
    return;
  }
#endif
  delete[] pixels_;
  pixels_ = nullptr;
}

}  // namespace engine

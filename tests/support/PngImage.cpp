/*
 * Decodes the whole picture in the constructor: it checks the signature, walks the chunks for the
 * header and the packed data, inflates that with zlib, undoes the row filters and widens the
 * result to RGBA. The pixels are filled in last, so each early return leaves them empty with a
 * reason in error_.
 */
#include "support/PngImage.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace gapfill::test {
namespace {

// PNG integers are big-endian: bytes 0, 0, 1, 44 give 256 + 44 = 300.
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Picks the neighbour closest to a + b - c; ties prefer a, then b. For 10, 20 and 15 the estimate
// is 15, the distances are 5, 5 and 0, and c wins.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

PngImage::PngImage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  if (file.size() < 8 || std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8) != 0) {
    error_ = "not a PNG: " + path;
    return;
  }
  int channels = 0;
  std::vector<uint8_t> packed;
  // The 12 bytes around a chunk's data are its size, type and checksum, 4 each.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t size = U32(&file[at]);
    if (at + 12 + size > file.size()) break;
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const uint8_t* data = &file[at + 8];
    if (type == "IHDR") {
      width_ = static_cast<int>(U32(data));
      height_ = static_cast<int>(U32(data + 4));
      channels = data[9] == 6 ? 4 : data[9] == 2 ? 3 : 0;
      if (data[8] != 8 || channels == 0 || data[12] != 0) {
        error_ = "only 8-bit RGB and RGBA, not interlaced";
        return;
      }
    } else if (type == "IDAT") {
      // The IDAT chunks together hold one zlib stream, so they are joined before inflating.
      packed.insert(packed.end(), data, data + size);
    }
    at += 12 + size;
  }
  const size_t stride = static_cast<size_t>(width_) * static_cast<size_t>(channels);
  // Each row starts with a filter byte: 10 RGB pixels take 31 bytes.
  std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(height_));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (channels == 0 ||
      uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size()) {
    error_ = "broken picture data";
    return;
  }
  std::vector<uint8_t> rows(stride * static_cast<size_t>(height_));
  for (size_t y = 0; y < static_cast<size_t>(height_); ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* src = &raw[y * (stride + 1) + 1];
    uint8_t* cur = &rows[y * stride];
    const uint8_t* up = y > 0 ? cur - stride : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      // The neighbours come from rows, already decoded, so the order must stay top to bottom and
      // left to right. Those outside the picture count as 0.
      const int a = i >= static_cast<size_t>(channels) ? cur[i - static_cast<size_t>(channels)] : 0;
      const int b = up ? up[i] : 0;
      const int c = up && i >= static_cast<size_t>(channels) ? up[i - static_cast<size_t>(channels)] : 0;
      const int predictor = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? Paeth(a, b, c)
                                          : 0;
      // The cast wraps the sum modulo 256, as the filters require: 200 + 100 gives 44.
      cur[i] = static_cast<uint8_t>(src[i] + predictor);
    }
  }
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  for (size_t p = 0; p < pixels_.size() / 4; ++p) {
    for (size_t k = 0; k < 3; ++k) pixels_[p * 4 + k] = rows[p * static_cast<size_t>(channels) + k];
    pixels_[p * 4 + 3] = channels == 4 ? rows[p * 4 + 3] : 255;
  }
}

// Needs a loaded picture, with x in 0 to w() - 1 and y in 0 to h() - 1.
Rgba PngImage::At(int x, int y) const {
  const uint8_t* p =
      &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace gapfill::test

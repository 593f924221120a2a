/*
 * Assembles the whole PNG in memory before opening the file: rows are filtered into one buffer,
 * zlib packs it, and length and checksum are wrapped around each chunk. A picture that does not
 * compress thus never touches the disk, and a failed write or close removes the file.
 */
#include "engine/render/PngWriter.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because a chunk's checksum covers its type and data but not
  // its length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height, int pitch,
              std::string* error) {
  const size_t row = static_cast<size_t>(width) * 4;
  // Each row goes with the "up" filter (its difference from the row above):
  // the game's flat colours and vertical gradients shrink best so.
  std::vector<uint8_t> raw((row + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    uint8_t* dst = raw.data() + (row + 1) * static_cast<size_t>(y);
    const uint8_t* cur = rgba + static_cast<ptrdiff_t>(y) * pitch;
    dst[0] = 2;
    // Differences wrap at 256: 10 below 250 is stored as 16, and a reader gets 250 + 16 = 266,
    // again 10. The top row has nothing above it and is stored as it is.
    for (size_t i = 0; i < row; ++i)
      dst[1 + i] = static_cast<uint8_t>(cur[i] - (y > 0 ? cur[static_cast<ptrdiff_t>(i) - pitch] : 0));
  }
  // Goes in as the room available, the worst case for this input, and comes back as the bytes
  // used, hence the resize below.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
    if (error) *error = "the picture does not compress";
    return false;
  }
  packed.resize(packedSize);

  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no interlace
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", {});

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // Closing flushes buffered bytes, so a full disk may show only here.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    if (error) *error = "the disk refused the picture";
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace engine

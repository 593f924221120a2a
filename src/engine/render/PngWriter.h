// Writes 8-bit RGBA pictures as PNG files (screenshots), over zlib.
#pragma once
#include <cstdint>
#include <string>

namespace engine {

// `rgba` holds `height` rows of `width` pixels, `pitch` bytes apart. False,
// with the reason in `error`, when the file cannot be written; a failed write
// leaves no partial file behind.
bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height, int pitch,
              std::string* error);

}  // namespace engine

// The art cache of the data folder as anything may have left it: read for a
// small art list, it is taken only when whole and right, and then holds each
// picture at its painted size.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/ArtCache.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = fuzz::Text(data, size);
  static const struct File {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("gapfill-fuzz-art-" + std::to_string(::getpid()) + ".bin");
    ~File() { std::filesystem::remove(path); }
  } file;
  std::ofstream(file.path, std::ios::binary | std::ios::trunc) << input;
  static const std::vector<engine::SpriteArt> art = {
      {"dot", 4, 4, 1, [](engine::PixelImage&) {}},
      {"bar", 8, 2, 1, [](engine::PixelImage&) {}},
  };
  const engine::ArtCache cache(file.path, "fuzz");
  if (auto read = cache.Read(art, 1)) {
    if (read->pictures.size() != art.size()) std::abort();
    for (const auto& p : read->pictures)
      if (p.rgba.size() != static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4) std::abort();
  }
  return 0;
}

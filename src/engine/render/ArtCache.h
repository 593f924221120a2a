// The art as one build of the game painted it at one scale, kept in a file
// of the data folder so that the next start reads it instead of painting.
// Nothing in the file is trusted: it is taken only when its build and scale
// are those asked for, it holds every picture of the art (by name and design
// size) and nothing else, and its checksum holds; anything else (damaged, cut short, another build's, too large) is
// ignored and written anew. It is written to a temporary file first and
// renamed over the old one, so a start killed mid-write leaves the old file
// or none; a full disk only means no cache.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/SpriteArt.h"
#include "engine/render/TextureAtlas.h"

namespace engine {

class ArtCache {
 public:
  // Art at window sizes up to the design's own: about 40 MB at most.
  static constexpr uint64_t kMaxBytes = 64ull << 20;
  static constexpr const char* kFileName = "art-cache.bin";

  // `version` names what painted the art (the build); empty means no cache.
  ArtCache(std::filesystem::path file, std::string version);
  const std::filesystem::path& file() const { return file_; }

  // The pictures of `art` as painted at `scale` (in the file's order), when
  // the file holds exactly those.
  std::optional<PaintedArt> Read(const std::vector<SpriteArt>& art, float scale) const;
  // Keeps `painted` as the art of this version at `scale`; false, with the
  // reason in `why` and nothing left behind, when it cannot.
  bool Write(const PaintedArt& painted, float scale, std::string* why = nullptr) const;

 private:
  std::filesystem::path file_;
  std::string version_;
};

}  // namespace engine

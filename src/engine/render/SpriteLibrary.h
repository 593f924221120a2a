// The art the game can name: sprite name → pixel size, pixels per unit, pivot
// and (when drawn by code) the pixels. Art code registers sprites at start-up;
// renderers derive their size from here and the window back end its textures.
// Lookups are by name, so scenes may name sprites before art registers them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct SpriteInfo {
  Vector2 pixelSize{};        // width and height in pixels
  float pixelsPerUnit = 100;  // pixels in one world unit
  Vector2 pivot{0.5f, 0.5f};  // 0..1 of the size, from the bottom left
  // RGBA, 8 bits a channel, rows from the top; none when the back end makes the texture itself.
  std::shared_ptr<const std::vector<uint8_t>> pixels;
  uint32_t version = 0;  // raised on every registration under the name

  Vector2 WorldSize() const {
    return pixelsPerUnit > 0 ? Vector2{pixelSize.x / pixelsPerUnit, pixelSize.y / pixelsPerUnit} : Vector2{};
  }
};

class SpriteLibrary {
 public:
  static SpriteLibrary& Get();
  // Adds or replaces the sprite of that name.
  void Register(const std::string& name, SpriteInfo info);
  const SpriteInfo* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  void Remove(std::string_view name);
  void Clear();
  std::vector<std::string> Names() const;
  // Raised on every change, so back ends know when to look again.
  uint64_t revision() const { return revision_; }

 private:
  // Hashed by name, found by a view of one: every sprite, part and image
  // drawn asks for its own each frame (a tree of names compared byte by byte
  // was about a hundredth of a level's frame).
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, SpriteInfo, NameHash, std::equal_to<>> sprites_;
  uint64_t revision_ = 0;
};

}  // namespace engine

// Handles to art and sound by name. The scene names them; the render and
// audio back ends look the names up in their libraries.
#pragma once
#include <string>

namespace engine {

struct Sprite {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const Sprite&) const = default;
};

struct AudioClip {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const AudioClip&) const = default;
};

}  // namespace engine

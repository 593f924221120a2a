// Handles to art and sound by name. The scene names them; the render and
// audio back ends look the names up in their libraries.
#pragma once
#include <memory>
#include <string>

namespace engine {

struct Sprite {
  Sprite() = default;
  explicit Sprite(std::string n) : name(std::move(n)) {}

  std::string name;
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const Sprite& o) const { return name == o.name; }

  // What a back end last found under the name, kept so that drawing does not
  // look the name up every frame. Good only while the back end that found it
  // (`owner`) lives and for the name it was found for: names change and back
  // ends are replaced.
  struct Found {
    std::weak_ptr<const void> owner;
    std::string name;
    const void* art = nullptr;
  };
  mutable Found found;
};

struct AudioClip {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const AudioClip&) const = default;
};

}  // namespace engine

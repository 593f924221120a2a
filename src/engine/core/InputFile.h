// Reads a file handed to the game from outside (a script, a scene, settings,
// conversion data) whole. Only a regular file within the size bound is read:
// a device such as /dev/zero or a pipe would otherwise be read for ever, and
// a huge file would take the memory with it.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class InputFile {
 public:
  // Far above any scene, script or settings file the game writes.
  static constexpr size_t kMaxBytes = 16u << 20;

  // The file's bytes, or nullopt with `error` saying why ("not a regular
  // file", "larger than 16 MB", or the system's reason).
  static std::optional<std::string> Read(const std::filesystem::path& path, std::string& error,
                                         size_t maxBytes = kMaxBytes);
};

}  // namespace engine

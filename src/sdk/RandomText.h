// Unpredictable texts for identifiers and tokens, from the system's entropy
// source (not the game's seeded random: two installations must differ).
#pragma once
#include <cstddef>
#include <string>

namespace sdk {

class RandomText {
 public:
  static std::string Alphanumeric(size_t length);
  static std::string Hex(size_t length);

 private:
  static std::string From(std::string_view alphabet, size_t length);
};

}  // namespace sdk

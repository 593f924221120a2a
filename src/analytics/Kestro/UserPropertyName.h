// Names of the analytics user properties the game sets.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kestro {

enum class UserPropertyName : int32_t {
  last_screen = 0,
  level = 1,
};

inline std::string ToString(UserPropertyName value) {
  static constexpr std::array<std::string_view, 2> names = {"last_screen", "level"};
  auto i = static_cast<size_t>(value);
  return i < names.size() ? std::string(names[i]) : std::to_string(static_cast<int32_t>(value));
}

}  // namespace Kestro

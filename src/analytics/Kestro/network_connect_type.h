// How the device reaches the network, as the typed events report it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kestro {

enum class network_connect_type : int32_t {
  none = 0,
  wifi = 1,
  mobile = 2,
  other = 3,
};

inline std::string ToString(network_connect_type value) {
  static constexpr std::array<std::string_view, 4> names = {"none", "wifi", "mobile", "other"};
  auto i = static_cast<size_t>(value);
  return i < names.size() ? std::string(names[i]) : std::to_string(static_cast<int32_t>(value));
}

}  // namespace Kestro

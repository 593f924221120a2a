// How the device reaches the network, as the typed events report it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace Kestro {

enum class network_connect_type : int32_t {
  none = 0,
  wifi = 1,
  mobile = 2,
  other = 3,
};

}  // namespace Kestro

GF_ENUM_NAMES(Kestro::network_connect_type, "none", "wifi", "mobile", "other")

namespace Kestro {

inline std::string ToString(network_connect_type value) { return engine::EnumNameOrNumber(value); }

}  // namespace Kestro

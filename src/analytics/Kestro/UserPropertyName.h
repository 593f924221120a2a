// Names of the analytics user properties the game sets.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace Kestro {

enum class UserPropertyName : int32_t {
  last_screen = 0,
  level = 1,
};

}  // namespace Kestro

GF_ENUM_NAMES(Kestro::UserPropertyName, "last_screen", "level")

namespace Kestro {

inline std::string ToString(UserPropertyName value) { return engine::EnumNameOrNumber(value); }

}  // namespace Kestro

// Lets an enumeration name its values in scene files ("fillMethod": "Horizontal"
// instead of 1). Specialise next to the enumeration, names in value order from 0:
//   GF_ENUM_NAMES(FillMethod, "None", "Horizontal", "Vertical", "Radial360")
// Scene files may still give the number.
#pragma once
#include <string_view>

namespace engine {

template <class E>
struct EnumNames {};

}  // namespace engine

#define GF_ENUM_NAMES(ENUM, ...)                               \
  template <>                                                  \
  struct engine::EnumNames<ENUM> {                             \
    static constexpr std::string_view names[] = {__VA_ARGS__}; \
  };

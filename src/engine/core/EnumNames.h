// Lets an enumeration name its values: in scene files ("fillMethod":
// "Horizontal" instead of 1), in reports and logs (EnumName). Specialise next
// to the enumeration, at namespace scope, names in value order from 0:
//   GF_ENUM_NAMES(FillMethod, "None", "Horizontal", "Vertical", "Radial360")
// Scene files may still give the number.
#pragma once
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template <class E>
struct EnumNames {};

// The name of `value`, or `outside` for a value that is none of the members.
template <class E>
constexpr std::string_view EnumName(E value, std::string_view outside) {
  const auto i = static_cast<std::make_unsigned_t<std::underlying_type_t<E>>>(value);
  return i < std::size(EnumNames<E>::names) ? EnumNames<E>::names[i] : outside;
}

// The name, or for a value outside the members its number.
template <class E>
std::string EnumNameOrNumber(E value) {
  const std::string_view name = EnumName(value, {});
  return name.empty() ? std::to_string(static_cast<std::underlying_type_t<E>>(value)) : std::string(name);
}

}  // namespace engine

#define GF_ENUM_NAMES(ENUM, ...)                               \
  template <>                                                  \
  struct engine::EnumNames<ENUM> {                             \
    static constexpr std::string_view names[] = {__VA_ARGS__}; \
  };

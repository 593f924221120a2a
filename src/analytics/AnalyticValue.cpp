/*
 * Turns a parameter value into text by visiting the variant, with one compile-time branch for each
 * kind of content.
 */
#include "analytics/AnalyticValue.h"

#include <charconv>

#include "engine/core/CharConv.h"

namespace {

template <class F>
std::string Shortest(F v) {
  char buf[64];
  auto [end, ec] = engine::ToChars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

std::string ToText(const AnalyticValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        // The bool test has to stand before the last branch: a bool is an integer type, so
        // std::to_string would give 1 or 0 for it.
        if constexpr (std::is_same_v<V, std::monostate>)
          return {};
        else if constexpr (std::is_same_v<V, std::string>)
          return v;
        else if constexpr (std::is_same_v<V, bool>)
          return v ? "True" : "False";
        else if constexpr (std::is_floating_point_v<V>)
          return Shortest(v);
        else
          return std::to_string(v);
      },
      value);
}

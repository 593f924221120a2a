// Parameter names of the attribution service's purchase event.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kestro {

// Maps the af_ purchase keys to their text by position in a name table. The numbering is separate
// from ParameterEnum's: af_adrev_ad_type is 0 here and 1 there, so never cast between the two.
enum class ParameterEnumForAf : int32_t {
  af_adrev_ad_type = 0,
  af_revenue = 1,
  af_quantity = 2,
  af_content_type = 3,
  af_content_id = 4,
  af_order_id = 5,
  af_receipt_id = 6,
  af_currency = 7,
};

inline std::string ToString(ParameterEnumForAf value) {
  static constexpr std::array<std::string_view, 8> names = {
      "af_adrev_ad_type", "af_revenue",  "af_quantity",   "af_content_type",
      "af_content_id",    "af_order_id", "af_receipt_id", "af_currency"};
  auto i = static_cast<size_t>(value);
  // A number with no entry, such as 8, comes back as "8".
  return i < names.size() ? std::string(names[i]) : std::to_string(static_cast<int32_t>(value));
}

}  // namespace Kestro

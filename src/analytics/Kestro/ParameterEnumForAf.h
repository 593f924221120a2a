// Parameter names of the attribution service's purchase event.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace Kestro {

// A separate set from ParameterEnum: af_adrev_ad_type is in both, but is 0 here and 1 there, so
// numbers must not be carried across.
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

}  // namespace Kestro

// Same order as the members, from af_adrev_ad_type = 0 to af_currency = 7.
GF_ENUM_NAMES(Kestro::ParameterEnumForAf, "af_adrev_ad_type", "af_revenue", "af_quantity", "af_content_type",
              "af_content_id", "af_order_id", "af_receipt_id", "af_currency")

namespace Kestro {

inline std::string ToString(ParameterEnumForAf value) { return engine::EnumNameOrNumber(value); }

}  // namespace Kestro

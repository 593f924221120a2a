// The value of one paid impression as the network reports it: micros of the
// currency, how sure the network is of it, and the currency code.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace sdk {

enum class PrecisionGrade { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

}  // namespace sdk

GF_ENUM_NAMES(sdk::PrecisionGrade, "Unknown", "Estimated", "PublisherProvided", "Precise")

namespace sdk {

constexpr std::string_view ToString(PrecisionGrade p) { return engine::EnumName(p, "Unknown"); }

inline std::optional<PrecisionGrade> ParsePrecisionGrade(std::string_view name) {
  for (auto p : {PrecisionGrade::Unknown, PrecisionGrade::Estimated, PrecisionGrade::PublisherProvided,
                 PrecisionGrade::Precise})
    if (ToString(p) == name) return p;
  return std::nullopt;
}

struct PaidValue {
  int64_t valueMicros = 0;
  PrecisionGrade precision = PrecisionGrade::Unknown;
  std::string currencyCode;
};

}  // namespace sdk

// What the app-services dependency check reports.
#pragma once
#include <string_view>

#include "engine/core/EnumNames.h"

namespace sdk {

// Available comes first and so has the value 0: a status initialized with {} reads as available,
// not as unknown.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};

}  // namespace sdk

// Names are matched to statuses by position alone, so a status added or moved above needs the same
// change here.
GF_ENUM_NAMES(sdk::DependencyStatus, "Available", "UnavailableDisabled", "UnavailableInvalid",
              "UnavailableMissing", "UnavailablePermission", "UnavailableUpdating",
              "UnavailableUpdaterequired", "UnavailableOther")

namespace sdk {

constexpr std::string_view ToString(DependencyStatus status) {
  // The second argument is the fallback text, the same as the last status's own name.
  return engine::EnumName(status, "UnavailableOther");
}

}  // namespace sdk

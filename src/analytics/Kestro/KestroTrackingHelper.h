// Reduces a mediation adapter's class name to a short ad network name by an
// ordered list of substring rules; the first rule whose word the lowered name
// contains decides.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "adtypes/AdsPlatform.h"

namespace Kestro {

class KestroTrackingHelper {
 public:
  // The word of the engine's own ad network (rule 15), used as its result too.
  static constexpr const char* kEngineAdNetwork = "gapfillads";

  // The platform's default when the name is empty or no rule matches.
  static std::string GetNetworkName(const std::string& fullNetworkName, AdsPlatform platform);
  // Throws std::out_of_range naming "platform" for a value outside the members.
  static std::string GetDefault(AdsPlatform platform);
  // The rule that matches, or none. `shortMtg` lets "mtg" match as well as
  // "mintegral" (the revenue reports' rules do, the facade's do not).
  static std::optional<std::string> MatchRule(std::string_view fullNetworkName, bool shortMtg);
};

[[noreturn]] void ThrowPlatformOutOfRange();

}  // namespace Kestro

/*
 * Turns an adapter name into a short network name in two stages: MatchRule tries the lowered name
 * against a word table, and GetNetworkName falls back to GetDefault, which maps the platform. An
 * unknown platform therefore throws only when that fallback is reached.
 */
#include "analytics/Kestro/KestroTrackingHelper.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace Kestro {

void ThrowPlatformOutOfRange() {
  throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'platform')");
}

std::string KestroTrackingHelper::GetNetworkName(const std::string& fullNetworkName, AdsPlatform platform) {
  if (!fullNetworkName.empty())
    if (auto match = MatchRule(fullNetworkName, true)) return *match;
  return GetDefault(platform);
}

std::string KestroTrackingHelper::GetDefault(AdsPlatform platform) {
  switch (platform) {
    case AdsPlatform::applovinmax:
      return "applovinmax";
    case AdsPlatform::ironsource:
      return "ironsource";
    case AdsPlatform::googleadmob:
      return "admob";
  }
  ThrowPlatformOutOfRange();
}

std::optional<std::string> KestroTrackingHelper::MatchRule(std::string_view fullNetworkName, bool shortMtg) {
  struct Rule {
    std::string_view word, alsoWord, result;
  };
  // Order matters where words overlap: "applovinmax" contains both "max" and "applovin", and the
  // earlier "max" row decides; likewise "googleadmob" stops at "admob" before "google" is tried.
  static const std::array<Rule, 15> rules = {{
      {"admob", {}, "admob"},
      {"max", {}, "applovinmax"},
      {"fyber", {}, "fyber"},
      {"appodeal", {}, "appodeal"},
      {"inmobi", {}, "inmobi"},
      {"vungle", {}, "vungle"},
      {"admost", {}, "admost"},
      {"topon", {}, "topon"},
      {"tradplus", {}, "tradplus"},
      {"chartboost", {}, "chartboost"},
      {"google", {}, "googleadmanager"},
      {"facebook", "meta", "facebook"},
      {"applovin", {}, "applovin"},
      {"ironsource", {}, "ironsource"},
      {kEngineAdNetwork, {}, kEngineAdNetwork},
  }};
  std::string lowered(fullNetworkName);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  // find returns 0 for an empty word, so without the empty test a row with no alsoWord would match
  // every name.
  auto has = [&](std::string_view word) { return !word.empty() && lowered.find(word) != std::string::npos; };
  for (const Rule& r : rules)
    if (has(r.word) || has(r.alsoWord)) return std::string(r.result);
  // Tried after the table, so a name holding both "admob" and "mtg" gives "admob".
  if (has("mintegral") || (shortMtg && has("mtg"))) return "mtg";
  return std::nullopt;
}

}  // namespace Kestro

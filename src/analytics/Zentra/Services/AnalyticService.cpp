/*
 * Prints events to the log as an aligned table. LogEvent checks the two switches, then
 * Dictionary_ToLog formats the parameters one per line.
 */
#include "analytics/Zentra/Services/AnalyticService.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace Zentra::Services {

GF_COMPONENT_FIELDS(AnalyticService)

namespace {

std::string PadRight(std::string text, size_t width) {
  // Text at or over the width is kept whole, so long values shift the columns but lose nothing:
  // "level" gains 35 spaces at width 40.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

void AnalyticService::LogEvent(const std::string& customEventName, const AnalyticDictionary* eventData) {
  if (!isEnableAnalytics) return;
  if (isShowDebugLog)
    engine::Log::Info("==========  Event name:    " + customEventName + "  ==========" + "\n" +
                      Dictionary_ToLog(eventData));
}

std::string AnalyticService::Dictionary_ToLog(const AnalyticDictionary* dict) {
  // A null dictionary prints as "empty", one without entries as a pair of braces.
  if (!dict) return "empty";
  std::string out = "{\n";
  for (const auto& [key, value] : *dict) {
    std::string text = IsNone(value) ? "null" : ToText(value);
    out += "    { " + PadRight(key, 40) + ",  " + PadRight(text, 60) + " },\n";
  }
  out += "}";
  return out;
}

}  // namespace Zentra::Services

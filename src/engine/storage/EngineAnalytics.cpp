/*
 * Thin front for named custom events: the short overload picks the current store and hands over to
 * the other, which refuses an empty name and records under the class's fixed service and kind.
 */
#include "engine/storage/EngineAnalytics.h"

#include "engine/storage/EventStore.h"
#include "engine/core/Log.h"

namespace engine {

void EngineAnalytics::CustomEvent(std::string_view name, const std::vector<EventParam>& params) {
  CustomEvent(EventStore::Current(), name, params);
}

void EngineAnalytics::CustomEvent(EventStore& store, std::string_view name,
                                  const std::vector<EventParam>& params) {
  if (name.empty()) {
    Log::Error("EngineAnalytics: a custom event needs a name");
    return;
  }
  store.Record(kService, kKind, name, params);
}

}  // namespace engine

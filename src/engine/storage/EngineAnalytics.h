// The engine's own custom-event analytics (the host's analytics of the
// dispatcher's "engine" outlet): named events with typed parameters, recorded
// into the event store as service "engine", kind "event".
#pragma once
#include <string_view>
#include <vector>

#include "engine/storage/EventRecord.h"

namespace engine {

class EventStore;

class EngineAnalytics {
 public:
  static constexpr const char* kService = "engine";
  static constexpr const char* kKind = "event";

  // Records into the running game's event store (EventStore::Current()).
  // Parameters keep the order they are given in.
  static void CustomEvent(std::string_view name, const std::vector<EventParam>& params = {});
  static void CustomEvent(EventStore& store, std::string_view name,
                          const std::vector<EventParam>& params = {});
};

}  // namespace engine

// One recorded analytics-like event: who recorded it (service), what it is
// (kind), its name and its typed parameters in the order they were given.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// text, 64-bit integer or double, as the services' parameters are typed.
using EventValue = std::variant<std::string, int64_t, double>;

// "text", "int" or "float": the type names written by the events command.
const char* EventValueTypeName(const EventValue& value);

struct EventParam {
  std::string name;
  EventValue value;
  bool operator==(const EventParam&) const = default;
};

struct EventRecord {
  std::string service;  // "analytics", "attribution", "engine", ...
  std::string kind;     // "event", "user_property", "user_id", "ad_revenue"
  std::string name;
  std::vector<EventParam> params;
  uint64_t sequence = 0;    // recording order, from 1, across runs
  int64_t timestampMs = 0;  // wall clock, milliseconds since 1970
};

}  // namespace engine

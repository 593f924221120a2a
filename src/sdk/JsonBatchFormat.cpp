/*
 * Writes a batch of events as one JSON object and reads from the reply how far the collector took
 * it. Body and Acknowledged meet in the sequence numbers: those sent with the events are the ones
 * a reply may name.
 */
#include "sdk/JsonBatchFormat.h"

#include <nlohmann/json.hpp>

#include "engine/core/BoundedJson.h"

namespace sdk {
namespace {

nlohmann::json ToJson(const engine::EventRecord& r) {
  nlohmann::json params = nlohmann::json::array();
  for (const auto& p : r.params) {
    nlohmann::json value;
    // The visit stores the value in its own JSON type, so a number is not turned into text.
    std::visit([&](const auto& v) { value = v; }, p.value);
    params.push_back({{"name", p.name}, {"type", engine::EventValueTypeName(p.value)}, {"value", value}});
  }
  return {{"sequence", r.sequence},
          {"timestamp_ms", r.timestampMs},
          {"kind", r.kind},
          {"name", r.name},
          {"params", std::move(params)}};
}

}  // namespace

std::string JsonBatchFormat::Body(const UploadBatch& batch) const {
  nlohmann::json events = nlohmann::json::array();
  for (const auto& r : batch.events) events.push_back(ToJson(r));
  nlohmann::json body = {
      {"installation_id", batch.installationId}, {"service", batch.service}, {"events", std::move(events)}};
  // Invalid UTF-8 in a name or value is replaced; the default handler would throw and lose the
  // whole batch.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<uint64_t> JsonBatchFormat::Acknowledged(const UploadBatch& batch, std::string_view body) const {
  // Needs a batch with at least one event, as back() and front() do below.
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return batch.events.back().sequence;
  nlohmann::json j;
  try {
    j = engine::BoundedJson::Parse(body, {64 << 10, 8, 1000});
  } catch (const engine::BoundedJsonError&) {
    return std::nullopt;
  }
  if (!j.is_object()) return std::nullopt;
  const auto last = j.find("last_sequence");
  if (last == j.end() || !last->is_number_unsigned()) return std::nullopt;
  const uint64_t through = last->get<uint64_t>();
  // For a batch of 5 to 9, a reply of 7 takes 5 to 7, while 4 or 10 takes nothing.
  if (through < batch.events.front().sequence || through > batch.events.back().sequence) return std::nullopt;
  return through;
}

}  // namespace sdk

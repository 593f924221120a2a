/*
 * Turns the static analytics calls into event store records and then wakes the uploader. The
 * recording methods share one helper, so the collection switch, the name check and the failure
 * check apply to them alike. The switch itself lives on the current Services.
 */
#include "sdk/Analytics.h"

#include <string>

#include "engine/storage/EventStore.h"
#include "sdk/EventUploader.h"
#include "sdk/ServiceError.h"
#include "sdk/Services.h"

namespace sdk {
namespace {

void Record(std::string_view kind, std::string_view name, const std::vector<Parameter>& params) {
  Services& services = Services::Current();
  // Tested before the name, so an empty name raises nothing while collection is off.
  if (!services.collectionEnabled) return;
  if (name.empty()) throw ServiceError(std::string("analytics ") + std::string(kind) + " without a name");
  if (engine::EventStore::Current().Record(Analytics::kService, kind, name, params) == 0)
    throw ServiceError("analytics " + std::string(kind) + " '" + std::string(name) +
                       "' could not be recorded");
  // Comes after the record is stored, so the woken uploader can find it.
  if (EventUploader* uploader = services.uploader()) uploader->Notify();
}

}  // namespace

void Analytics::LogEvent(std::string_view name) { Record("event", name, {}); }

void Analytics::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
  Record("event", name, parameters);
}

void Analytics::SetUserProperty(std::string_view name, std::string_view value) {
  Record("user_property", name, {Parameter{"value", std::string(value)}});
}

void Analytics::SetUserId(std::string_view userId) { Record("user_id", userId, {}); }

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
  Services::Current().collectionEnabled = enabled;
}

bool Analytics::IsAnalyticsCollectionEnabled() { return Services::Current().collectionEnabled; }

}  // namespace sdk

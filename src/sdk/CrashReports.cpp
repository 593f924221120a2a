/*
 * Stores the user id as the name of a crash-service event.
 */
#include "sdk/CrashReports.h"

#include "engine/storage/EventStore.h"

namespace sdk {

void CrashReports::SetUserId(std::string_view userId) {
  engine::EventStore::Current().Record(kService, "user_id", userId);
}

}  // namespace sdk

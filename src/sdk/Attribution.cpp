/*
 * Records attribution calls in the event store and hands conversion data to one listener. InitSDK
 * must come before StartSDK, which does its work once: it records the installation's id and, when
 * a file is configured, reads it and posts the outcome to the main thread. The listener pointer
 * sits in a shared slot that a posted delivery holds only weakly, so the delivery uses whichever
 * listener is registered when it runs.
 */
#include "sdk/Attribution.h"

#include <fstream>
#include <sstream>

#include "engine/storage/EventStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/sched/MainThreadDispatcher.h"
#include "engine/core/InputFile.h"
#include "sdk/ConversionDataListener.h"
#include "sdk/RandomText.h"
#include "sdk/ServiceError.h"
#include "sdk/Services.h"

namespace sdk {

Attribution& Attribution::Current() { return Services::Current().attribution(); }

void Attribution::SetCustomerUserId(std::string_view id) {
  engine::EventStore::Current().Record(kService, "customer_user_id", id);
}

void Attribution::InitSDK(std::string_view devKey, std::string_view appId, ConversionDataListener* listener) {
  if (devKey.empty()) throw ServiceError("attribution: a developer key is needed");
  *listener_ = listener;
  initialised_ = true;
  engine::EventStore::Current().Record(kService, "init", appId);
}

void Attribution::StartSDK() {
  if (!initialised_) throw ServiceError("attribution: start before initialisation");
  if (started_) return;
  started_ = true;
  // Asking for the id here also creates it on the first start.
  engine::EventStore::Current().Record(kService, "start", GetAttributionId());
  if (!settings_.conversionDataPath.empty()) DeliverConversionData();
}

void Attribution::DeliverConversionData() {
  std::string why;
  auto text = engine::InputFile::Read(settings_.conversionDataPath, why);
  const bool ok = text.has_value();
  std::string data = ok ? std::move(*text)
                        : "cannot read the conversion data file " + settings_.conversionDataPath + " (" + why + ")";
  // The listener hears of it at the next dispatch, as from the service's thread.
  engine::MainThreadDispatcher::Current().Post([slot = std::weak_ptr(listener_), ok, data] {
    // The lock yields nothing once the service is destroyed, and the slot holds null once the
    // listener was removed; either way the delivery is dropped.
    auto listener = slot.lock();
    if (!listener || !*listener) return;
    if (ok)
      (*listener)->onConversionDataSuccess(data);
    else
      (*listener)->onConversionDataFail(data);
  });
}

void Attribution::RemoveListener(ConversionDataListener* listener) {
  // Compared first, so a late call from a replaced listener does not unhook its successor.
  if (*listener_ == listener) *listener_ = nullptr;
}

void Attribution::SendEvent(std::string_view eventName, const TextDictionary& eventValues) {
  if (eventName.empty()) throw ServiceError("attribution: event without a name");
  std::vector<engine::EventParam> params;
  params.reserve(eventValues.size());
  for (const auto& [key, value] : eventValues) params.push_back({key, value});
  if (engine::EventStore::Current().Record(kService, "event", eventName, params) == 0)
    throw ServiceError("attribution: event '" + std::string(eventName) + "' could not be recorded");
}

std::string Attribution::GetAttributionId() {
  engine::KeyValueStore& store = engine::KeyValueStore::Current();
  // Only the first call makes an id. It is flushed before being returned, so that later runs
  // report the same installation.
  if (!store.HasKey(kIdKey)) {
    store.SetString(kIdKey, RandomText::Alphanumeric(20));
    store.Flush();
  }
  return store.GetString(kIdKey);
}

void Attribution::DebugLog(std::string_view tag, std::string_view text) {
  engine::Log::Info("[attribution] " + std::string(tag) + ": " + engine::Log::Excerpt(text));
}

}  // namespace sdk

// The attribution service: customer user id, initialisation with the
// account's developer key, application id and a conversion-data listener,
// start, and events with text values, all recorded in the event store
// (service "attribution"). After start the install's conversion data is
// handed to the listener: the text of the file the settings name
// (--conversion-data), or a failure when that file cannot be read; with no
// file there is no conversion data to give.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "sdk/ServicesSettings.h"
#include "sdk/TextDictionary.h"

namespace sdk {

class ConversionDataListener;

class Attribution {
 public:
  static constexpr const char* kService = "attribution";
  static constexpr const char* kIdKey = "services.attribution_id";

  explicit Attribution(const ServicesSettings& settings) : settings_(settings) {}
  static Attribution& Current();

  void SetCustomerUserId(std::string_view id);
  // The developer key is a credential: it is checked for presence and never
  // recorded or logged.
  void InitSDK(std::string_view devKey, std::string_view appId, ConversionDataListener* listener);
  void StartSDK();
  bool IsStarted() const { return started_; }
  // A listener that goes away first must say so; nothing is delivered to it afterwards.
  void RemoveListener(ConversionDataListener* listener);

  void SendEvent(std::string_view eventName, const TextDictionary& eventValues);
  // This installation's identifier at the attribution service (stored once made).
  std::string GetAttributionId();
  // The service's own debug log.
  void DebugLog(std::string_view tag, std::string_view text);

 private:
  void DeliverConversionData();

  const ServicesSettings& settings_;
  // Shared with deliveries in flight, which find it empty once the listener
  // or the service is gone.
  std::shared_ptr<ConversionDataListener*> listener_ = std::make_shared<ConversionDataListener*>(nullptr);
  bool initialised_ = false;
  bool started_ = false;
};

}  // namespace sdk

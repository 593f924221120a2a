/*
 * Posts a typed event: the record supplies its name and parameters, the connection type and any
 * extra parameters are appended in that order, and FirebaseManager sends the whole.
 */
#include "analytics/Kestro/BaseKestroAnalyticLog.h"

#include "analytics/FirebaseManager.h"
#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "engine/core/Log.h"
#include "engine/platform/Network.h"
#include "sdk/Analytics.h"

namespace Kestro {

// An event posted before FirebaseReady is set is dropped, not queued. GetParameters runs only
// after that check, which matters because some records set user properties or store values in it.
void BaseKestroAnalyticLog::Post() {
  if (!KestroAnalyticTracker::FirebaseReady) {
    engine::Log::Info("Firebase not ready : KestroAnalyticTracker.FirebaseReady");
    return;
  }
  std::vector<sdk::Parameter> parameters = GetParameters();
  parameters.push_back({"network_connect_type", ToString(GetConnectionType())});
  if (_extra) parameters.insert(parameters.end(), _extra->begin(), _extra->end());
  // Straight to the service, unchanged; a failure of the service is logged
  // rather than thrown into the gameplay code that posted the event.
  FirebaseManager::LogEvent(EventName(), parameters);
}

// The switch has no default; a value outside the three cases falls through to other.
network_connect_type BaseKestroAnalyticLog::GetConnectionType() const {
  switch (engine::Network::internetReachability()) {
    case engine::NetworkReachability::NotReachable:
      return network_connect_type::none;
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
      return network_connect_type::mobile;
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
      return network_connect_type::wifi;
  }
  return network_connect_type::other;
}

bool BaseKestroAnalyticLog::IsInternetConnection() { return engine::Network::IsReachable(); }

// Catches the service's exceptions, so a record calling this from GetParameters can still send its
// event.
void BaseKestroAnalyticLog::SetUserProperty(UserPropertyName name, const std::string& value) {
  try {
    sdk::Analytics::SetUserProperty(ToString(name), value);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Firebase SetUserProperty Exception:") + e.what());
  }
}

}  // namespace Kestro

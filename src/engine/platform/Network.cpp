#include "engine/platform/Network.h"

#include <atomic>
#include <mutex>

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::unique_ptr<NetworkBackend> backend = NetworkBackend::Platform();
  std::optional<NetworkReachability> override;
};

State& Get() {
  static State s;
  return s;
}

}  // namespace

const char* NetworkReachabilityName(NetworkReachability reachability) {
  return EnumName(reachability, "NotReachable").data();
}

NetworkReachability Network::internetReachability() {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  if (s.override) return *s.override;
  return s.backend->QueryReachability();
}

void Network::SetOverride(std::optional<NetworkReachability> reachability) {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  s.override = reachability;
}

std::optional<NetworkReachability> Network::Override() {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  return s.override;
}

void Network::SetBackend(std::unique_ptr<NetworkBackend> backend) {
  State& s = Get();
  std::lock_guard lock(s.mutex);
  s.backend = backend ? std::move(backend) : NetworkBackend::Platform();
}

std::optional<NetworkReachability> Network::ParseFlag(std::string_view value) {
  if (value == "on") return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (value == "off") return NetworkReachability::NotReachable;
  return std::nullopt;
}

}  // namespace engine

#include "engine/platform/Network.h"

#include <mutex>

#include "engine/core/RunState.h"

namespace engine {
namespace {

// The run's: a test's or a host's override ends with its run, and each run
// asks the platform through a back end of its own (made at the first question).
struct State {
  std::optional<NetworkReachability> override;
  std::shared_ptr<NetworkBackend> backend;
};

// One lock for every run's state: the uploader's thread asks while the game's
// thread switches the network.
std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

State& Get() {
  static const RunValue<State> state;
  return state.get();
}

}  // namespace

const char* NetworkReachabilityName(NetworkReachability reachability) {
  return EnumName(reachability, "NotReachable").data();
}

NetworkReachability Network::internetReachability() {
  std::lock_guard lock(Lock());
  State& s = Get();
  if (s.override) return *s.override;
  if (!s.backend) s.backend = NetworkBackend::Platform();
  return s.backend->QueryReachability();
}

void Network::SetOverride(std::optional<NetworkReachability> reachability) {
  std::lock_guard lock(Lock());
  Get().override = reachability;
}

std::optional<NetworkReachability> Network::Override() {
  std::lock_guard lock(Lock());
  return Get().override;
}

void Network::SetBackend(std::unique_ptr<NetworkBackend> backend) {
  std::lock_guard lock(Lock());
  Get().backend = std::move(backend);
}

std::optional<NetworkReachability> Network::ParseFlag(std::string_view value) {
  if (value == "on") return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (value == "off") return NetworkReachability::NotReachable;
  return std::nullopt;
}

}  // namespace engine

#include "engine/platform/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <atomic>
#include <mutex>

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::unique_ptr<NetworkBackend> backend = std::make_unique<PosixNetworkBackend>();
  std::optional<NetworkReachability> override;
};

State& Get() {
  static State s;
  return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool IsUsableAddress(const sockaddr* addr) {
  if (!addr) return false;
  if (addr->sa_family == AF_INET) return true;
  if (addr->sa_family == AF_INET6) {
    auto* a6 = reinterpret_cast<const sockaddr_in6*>(addr);
    return !IN6_IS_ADDR_LINKLOCAL(&a6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&a6->sin6_addr);
  }
  return false;
}

}  // namespace

const char* NetworkReachabilityName(NetworkReachability reachability) {
  switch (reachability) {
    case NetworkReachability::NotReachable:
      return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  return "NotReachable";
}

NetworkReachability PosixNetworkBackend::KindOfInterface(std::string_view name) {
  for (std::string_view mobile : {"wwan", "wwp", "ppp", "rmnet", "rev_rmnet", "ccmni"})
    if (StartsWith(name, mobile)) return NetworkReachability::ReachableViaCarrierDataNetwork;
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

NetworkReachability PosixNetworkBackend::QueryReachability() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  NetworkReachability best = NetworkReachability::NotReachable;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_name || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) ||
        !(i->ifa_flags & IFF_RUNNING) || !IsUsableAddress(i->ifa_addr))
      continue;
    // A local area network wins over the carrier's, as a phone prefers wifi.
    NetworkReachability kind = KindOfInterface(i->ifa_name);
    if (kind == NetworkReachability::ReachableViaLocalAreaNetwork) {
      best = kind;
      break;
    }
    best = kind;
  }
  freeifaddrs(list);
  return best;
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
  s.backend = backend ? std::move(backend) : std::make_unique<PosixNetworkBackend>();
}

std::optional<NetworkReachability> Network::ParseFlag(std::string_view value) {
  if (value == "on") return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (value == "off") return NetworkReachability::NotReachable;
  return std::nullopt;
}

}  // namespace engine

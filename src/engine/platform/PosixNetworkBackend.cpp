// The desktop's answer to reachability: the machine's network interfaces.
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "engine/platform/Network.h"

namespace engine {
namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// An entry may carry no address at all, or one of another family such as a link-layer address;
// neither counts.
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

std::unique_ptr<NetworkBackend> NetworkBackend::Platform() { return std::make_unique<PosixNetworkBackend>(); }

// Matches by prefix, so "wwan0" is the carrier's network, while "wlan0", "eth0" and unknown names
// fall through to local area.
NetworkReachability PosixNetworkBackend::KindOfInterface(std::string_view name) {
  for (std::string_view mobile : {"wwan", "wwp", "ppp", "rmnet", "rev_rmnet", "ccmni"})
    if (StartsWith(name, mobile)) return NetworkReachability::ReachableViaCarrierDataNetwork;
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

// Walks the system's list, which has an entry per address, so one interface can appear several
// times. If the list cannot be read, the answer is not reachable.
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
      // Leaves the loop rather than the method, so the list is still freed below.
      break;
    }
    // Only the carrier's kind gets here; the search goes on in case a local area network follows.
    best = kind;
  }
  freeifaddrs(list);
  return best;
}

}  // namespace engine

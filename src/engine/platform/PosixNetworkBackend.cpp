// The desktop's answer to reachability: the machine's network interfaces.
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#endif

#include <cerrno>

#include "engine/platform/Network.h"

namespace engine {
namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// An interface without an address is listed with a null one, and entries of other families, such
// as link-layer ones, don't count either.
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

// Matches by prefix, so the unit number doesn't matter: "ppp0" is the carrier's, while "eth0"
// matches none and falls through to the local area network.
NetworkReachability PosixNetworkBackend::KindOfInterface(std::string_view name) {
  for (std::string_view mobile : {"wwan", "wwp", "ppp", "rmnet", "rev_rmnet", "ccmni"})
    if (StartsWith(name, mobile)) return NetworkReachability::ReachableViaCarrierDataNetwork;
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

PosixNetworkBackend::PosixNetworkBackend() {
#ifdef __linux__
  changes_ = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  sockaddr_nl group{};
  group.nl_family = AF_NETLINK;
  group.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
  // If either the socket or the bind fails, changes_ ends at -1, which switches MayHaveChanged to
  // the clock.
  if (changes_ >= 0 && bind(changes_, reinterpret_cast<const sockaddr*>(&group), sizeof group) != 0) {
    close(changes_);
    changes_ = -1;
  }
#endif
}

PosixNetworkBackend::~PosixNetworkBackend() {
  if (changes_ >= 0) close(changes_);
}

// Asking uses up the queued events, so a true answer comes once for them and the caller must then
// read the interfaces again.
bool PosixNetworkBackend::MayHaveChanged() {
  if (changes_ < 0) return std::chrono::steady_clock::now() - readAt_ >= std::chrono::seconds(1);
  bool changed = false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(changes_, buffer, sizeof buffer, MSG_DONTWAIT);
    // What an event says is ignored; a burst of them is drained here and costs a single new
    // reading.
    if (n > 0) {
      changed = true;
      continue;
    }
    // Nothing more to read; any other answer (the kernel dropped events it
    // could not queue) means a change may have gone unseen.
    if (n < 0 && errno == EINTR) continue;
    return changed || !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
  }
}

NetworkReachability PosixNetworkBackend::QueryReachability() {
  // The queue is emptied before the interfaces are read: a change that arrives during the reading
  // stays queued and causes another one at the next query.
  if (known_ && !MayHaveChanged()) return last_;
  last_ = ReadInterfaces();
  known_ = true;
  readAt_ = std::chrono::steady_clock::now();
  return last_;
}

NetworkReachability PosixNetworkBackend::ReadInterfaces() {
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
    // The carrier's network is only provisional: with ppp0 listed before eth0, both usable, the
    // loop goes on and ends with the local area network.
    best = kind;
  }
  freeifaddrs(list);
  return best;
}

}  // namespace engine

// Network reachability of the device, as the game asks it: not reachable,
// through the carrier's data network, or through a local area network (wifi
// or wired). The real answer comes from the platform's back end; tests and the
// `--network on|off` flag override it for their run.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace engine {
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
}  // namespace engine

GF_ENUM_NAMES(engine::NetworkReachability, "NotReachable", "ReachableViaCarrierDataNetwork",
              "ReachableViaLocalAreaNetwork")

namespace engine {

const char* NetworkReachabilityName(NetworkReachability reachability);

// The platform's answer: this machine's interfaces, or in the browser what it
// says of its connection.
class NetworkBackend {
 public:
  virtual ~NetworkBackend() = default;
  virtual NetworkReachability QueryReachability() = 0;
  // The back end of the platform the game was built for.
  static std::unique_ptr<NetworkBackend> Platform();
};

// This machine: reachable when a non-loopback interface is up and running
// with an address (IPv4, or IPv6 beyond link-local). Mobile broadband
// interfaces (wwan, ppp, rmnet, ...) count as the carrier's network, all
// others as a local area network.
//
// Reading the interfaces is a dump of the kernel's tables (tens of
// microseconds and a socket each time), and the game asks every second of
// game time, which headless is many times a second: the interfaces are read
// again only when the kernel has said that a link or an address changed
// (Linux), or else once a second of the wall clock has passed.
class PosixNetworkBackend : public NetworkBackend {
 public:
  PosixNetworkBackend();
  ~PosixNetworkBackend() override;
  PosixNetworkBackend(const PosixNetworkBackend&) = delete;
  PosixNetworkBackend& operator=(const PosixNetworkBackend&) = delete;
  NetworkReachability QueryReachability() override;
  // The classification of one interface name (exposed for its test).
  static NetworkReachability KindOfInterface(std::string_view name);

 private:
  static NetworkReachability ReadInterfaces();
  // Whether the interfaces may have changed since they were last read.
  bool MayHaveChanged();
  int changes_ = -1;  // the kernel's change events, where they can be had
  bool known_ = false;
  NetworkReachability last_ = NetworkReachability::NotReachable;
  std::chrono::steady_clock::time_point readAt_{};
};

class Network {
 public:
  static NetworkReachability internetReachability();
  static bool IsReachable() { return internetReachability() != NetworkReachability::NotReachable; }

  // Both belong to the current run (engine/core/RunState.h) and end with it.
  // Answers `reachability` until cleared with std::nullopt.
  static void SetOverride(std::optional<NetworkReachability> reachability);
  static std::optional<NetworkReachability> Override();
  // Replaces the platform back end (nullptr restores this machine's).
  static void SetBackend(std::unique_ptr<NetworkBackend> backend);

  // The `--network` flag: "on" is a local area network, "off" not reachable;
  // anything else is not a value of the flag.
  static std::optional<NetworkReachability> ParseFlag(std::string_view value);
};

}  // namespace engine

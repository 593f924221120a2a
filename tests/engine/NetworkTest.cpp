/*
 * Checks how the reachability answer is chosen: an override comes first, then the installed
 * backend. A fake backend with a call counter shows which of the two was consulted. The flag
 * parser and the interface name classifier are tested directly, without going through that choice.
 */
#include <gtest/gtest.h>

#include "engine/platform/Network.h"

using engine::Network;
using engine::NetworkReachability;
using engine::PosixNetworkBackend;

namespace {

class FakeBackend : public engine::NetworkBackend {
 public:
  explicit FakeBackend(NetworkReachability r, int* calls) : r_(r), calls_(calls) {}
  NetworkReachability QueryReachability() override {
    ++*calls_;
    return r_;
  }

 private:
  NetworkReachability r_;
  // Points at a counter in the test, because SetBackend takes ownership of the backend and the
  // test keeps no handle to it.
  int* calls_;
};

// The override and backend are static state shared by the tests, so a guard clears both on leaving
// the scope, even when an assertion returns early.
struct RestoreNetwork {
  ~RestoreNetwork() {
    Network::SetOverride(std::nullopt);
    Network::SetBackend(nullptr);
  }
};

}  // namespace

TEST(Network, TheOverrideWinsOverThePlatformUntilCleared) {
  RestoreNetwork restore;
  int calls = 0;
  Network::SetBackend(
      std::make_unique<FakeBackend>(NetworkReachability::ReachableViaCarrierDataNetwork, &calls));
  EXPECT_EQ(Network::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_TRUE(Network::IsReachable());
  Network::SetOverride(NetworkReachability::NotReachable);
  EXPECT_EQ(Network::internetReachability(), NetworkReachability::NotReachable);
  EXPECT_FALSE(Network::IsReachable());
  // The count stays at 2 after the two overridden questions, and it got there because each earlier
  // one queried the backend afresh.
  EXPECT_EQ(calls, 2);  // the two questions before the override went to the platform
  Network::SetOverride(std::nullopt);
  EXPECT_EQ(Network::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

TEST(Network, TheNetworkFlag) {
  EXPECT_EQ(Network::ParseFlag("on"), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Network::ParseFlag("off"), NetworkReachability::NotReachable);
  // Unknown text gives no value, which stays distinct from "off", a real answer of NotReachable.
  EXPECT_EQ(Network::ParseFlag("maybe"), std::nullopt);
  EXPECT_EQ(Network::ParseFlag(""), std::nullopt);
}

TEST(Network, InterfacesAreClassedAsAPhoneWould) {
  struct Case {
    const char* name;
    NetworkReachability kind;
  } cases[] = {
      {"wlan0", NetworkReachability::ReachableViaLocalAreaNetwork},
      {"wlp2s0", NetworkReachability::ReachableViaLocalAreaNetwork},
      {"eth0", NetworkReachability::ReachableViaLocalAreaNetwork},
      {"enp3s0", NetworkReachability::ReachableViaLocalAreaNetwork},
      {"wwan0", NetworkReachability::ReachableViaCarrierDataNetwork},
      {"wwp0s20f0u6", NetworkReachability::ReachableViaCarrierDataNetwork},
      {"ppp0", NetworkReachability::ReachableViaCarrierDataNetwork},
      {"rmnet_data0", NetworkReachability::ReachableViaCarrierDataNetwork},
  };
  // The name is streamed into the failure text because the loop shares one assertion.
  for (auto& c : cases) EXPECT_EQ(PosixNetworkBackend::KindOfInterface(c.name), c.kind) << c.name;
}

TEST(Network, ThisMachineAnswersWithoutAnOverride) {
  RestoreNetwork restore;
  Network::SetBackend(nullptr);
  NetworkReachability r = Network::internetReachability();
  // The result depends on the machine running the test, so any of the three enum values passes.
  // The point is that a query works with no backend installed.
  EXPECT_TRUE(r == NetworkReachability::NotReachable ||
              r == NetworkReachability::ReachableViaLocalAreaNetwork ||
              r == NetworkReachability::ReachableViaCarrierDataNetwork);
  std::printf("this machine: %s\n", engine::NetworkReachabilityName(r));
}

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/RunState.h"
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


}  // namespace

TEST(Network, TheOverrideWinsOverThePlatformUntilClearedAndBothAreTheRuns) {
  engine::RunState run;  // the test's: its back end and override end with it
  int calls = 0;
  Network::SetBackend(
      std::make_unique<FakeBackend>(NetworkReachability::ReachableViaCarrierDataNetwork, &calls));
  EXPECT_EQ(Network::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_TRUE(Network::IsReachable());
  Network::SetOverride(NetworkReachability::NotReachable);
  EXPECT_EQ(Network::internetReachability(), NetworkReachability::NotReachable);
  EXPECT_FALSE(Network::IsReachable());
  EXPECT_EQ(calls, 2);  // the two questions before the override went to the platform
  {
    engine::RunState next;  // a run of its own: no override, this machine's back end
    EXPECT_EQ(Network::Override(), std::nullopt);
    Network::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    Network::internetReachability();
  }
  EXPECT_EQ(Network::internetReachability(), NetworkReachability::NotReachable);
  EXPECT_EQ(calls, 2);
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
  engine::RunState run;  // a fresh run asks this machine
  NetworkReachability r = Network::internetReachability();
  EXPECT_TRUE(r == NetworkReachability::NotReachable ||
              r == NetworkReachability::ReachableViaLocalAreaNetwork ||
              r == NetworkReachability::ReachableViaCarrierDataNetwork);
  std::printf("this machine: %s\n", engine::NetworkReachabilityName(r));
}

#ifdef __linux__
// In a network namespace of its own (root only): the interfaces are read
// again when one comes up, and not while nothing changes.
TEST(Network, ThisMachineIsReadAgainWhenAnInterfaceChanges) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNET) != 0) _exit(77);  // no right to a namespace: skipped
    PosixNetworkBackend backend;
    if (backend.QueryReachability() != NetworkReachability::NotReachable) _exit(1);  // loopback alone
    // A made-up pair of interfaces, in this namespace only: nothing is sent anywhere.
    if (std::system("ip link add gf0 type veth peer name gf1 && ip addr add 192.0.2.7/24 dev gf0 && "
                    "ip link set gf1 up && ip link set gf0 up") != 0)
      _exit(77);
    // The kernel reports a veth's carrier a moment after the link is up (and says so in an
    // event of its own), so the new state is awaited for a while rather than read once.
    auto becomes = [&](NetworkReachability want) {
      for (int i = 0; i < 300; ++i) {
        if (backend.QueryReachability() == want) return true;
        usleep(10000);
      }
      return false;
    };
    if (!becomes(NetworkReachability::ReachableViaLocalAreaNetwork)) _exit(2);
    if (std::system("ip link set gf0 down") != 0) _exit(77);
    if (!becomes(NetworkReachability::NotReachable)) _exit(3);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no network namespace of our own here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not unreachable at first, 2: the new interface unseen, 3: its going down unseen";
}
#endif

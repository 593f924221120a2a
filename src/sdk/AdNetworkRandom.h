// The one seeded source behind the network's draws (fill, show failures).
#pragma once
#include <cstdint>

namespace sdk {

class AdNetworkRandom {
 public:
  static void Seed(uint64_t seed);
  // A draw in [0, 1); safe from any thread.
  static double Next01();
};

}  // namespace sdk

/*
 * Draws come from one process-wide generator with a fixed starting seed, so they repeat between
 * runs; a mutex keeps seeding and drawing apart.
 */
#include "sdk/AdNetworkRandom.h"

#include <mutex>
#include <random>

namespace sdk {
namespace {
std::mutex mutex;
std::mt19937_64& Generator() {
  static std::mt19937_64 g(20240611);
  return g;
}
}  // namespace

void AdNetworkRandom::Seed(uint64_t seed) {
  std::lock_guard lock(mutex);
  Generator().seed(seed);
}

double AdNetworkRandom::Next01() {
  std::lock_guard lock(mutex);
  return std::uniform_real_distribution<double>(0.0, 1.0)(Generator());
}

}  // namespace sdk

#include "engine/core/Random.h"

#include <mutex>

#include "engine/core/RunState.h"

namespace engine {
namespace {

// Locked because an SDK thread may draw too; replays are exact for the draws
// of the main thread, which are all the game's.
std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}

// The run's: each run (and each test) starts from the default seed until its
// host seeds it.
RandomSource& Source() {
  static const RunValue<RandomSource> source;
  return source.get();
}

}  // namespace

void Random::InitState(uint64_t seed) {
  std::lock_guard lock(Lock());
  Source().Seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
  std::lock_guard lock(Lock());
  return Source().Range(minInclusive, maxExclusive);
}

float Random::Range(float minInclusive, float maxInclusive) {
  std::lock_guard lock(Lock());
  return Source().Range(minInclusive, maxInclusive);
}

float Random::value() {
  std::lock_guard lock(Lock());
  return Source().value();
}

}  // namespace engine

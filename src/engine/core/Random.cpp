#include "engine/core/Random.h"

#include <mutex>

namespace engine {
namespace {

// Locked because an SDK thread may draw too; replays are exact for the draws
// of the main thread, which are all the game's.
struct Shared {
  std::mutex mutex;
  RandomSource source;
};

Shared& Get() {
  static Shared s;
  return s;
}

}  // namespace

void Random::InitState(uint64_t seed) {
  Shared& s = Get();
  std::lock_guard lock(s.mutex);
  s.source.Seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
  Shared& s = Get();
  std::lock_guard lock(s.mutex);
  return s.source.Range(minInclusive, maxExclusive);
}

float Random::Range(float minInclusive, float maxInclusive) {
  Shared& s = Get();
  std::lock_guard lock(s.mutex);
  return s.source.Range(minInclusive, maxInclusive);
}

float Random::value() {
  Shared& s = Get();
  std::lock_guard lock(s.mutex);
  return s.source.value();
}

}  // namespace engine

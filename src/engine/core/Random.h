// The one random source of the game (`--seed`), reached the way game code
// draws: Random::Range(0, n), Random::Range(0.5f, 1.5f), Random::value().
// It belongs to the current run (RunState): until the run's host seeds it, it
// starts from RandomSource::kDefaultSeed.
#pragma once
#include <cstdint>

#include "engine/core/RandomSource.h"

namespace engine {

class Random {
 public:
  static void InitState(uint64_t seed);
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float value();
};

}  // namespace engine

// A small seedable pseudo-random generator (PCG32, O'Neill) with the draws the
// game makes. Its results depend on the seed only, not on the standard
// library or the machine, so a run can be replayed from its seed.
#pragma once
#include <cstdint>

namespace engine {

class RandomSource {
 public:
  static constexpr uint64_t kDefaultSeed = 0x6761706669;  // "gapfi"
  static constexpr uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL;

  explicit RandomSource(uint64_t seed = kDefaultSeed) { Seed(seed); }
  // The reference generator's (seed, stream) pair, as pcg32_srandom_r takes it.
  RandomSource(uint64_t seed, uint64_t stream) { Seed(seed, stream); }
  void Seed(uint64_t seed) { Seed(seed, kDefaultStream); }
  void Seed(uint64_t seed, uint64_t stream);

  uint32_t NextUInt();
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform in [minInclusive, maxInclusive], both ends included.
  float Range(float minInclusive, float maxInclusive);
  // Uniform in [0, 1], both ends included.
  float value();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 1;
};

}  // namespace engine

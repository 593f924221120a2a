#include "engine/core/RandomSource.h"

#include <algorithm>

namespace engine {

void RandomSource::Seed(uint64_t seed, uint64_t stream) {
  // pcg32_srandom_r.
  state_ = 0;
  inc_ = (stream << 1u) | 1u;
  NextUInt();
  state_ += seed;
  NextUInt();
}

uint32_t RandomSource::NextUInt() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-and-reject: unbiased, and the same on every machine.
  uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
  auto low = static_cast<uint32_t>(m);
  if (low < span) {
    uint32_t threshold = static_cast<uint32_t>(-span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextUInt()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

float RandomSource::value() {
  // 24 bits, the precision of a float, mapped onto [0, 1] with 1 reachable.
  // The division is in double, where it is exact-rounded everywhere.
  return static_cast<float>(static_cast<double>(NextUInt() >> 8) / 16777215.0);
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
  double v = value();
  double lo = minInclusive, hi = maxInclusive;
  double r = lo + (hi - lo) * v;
  auto f = static_cast<float>(r);
  return std::clamp(f, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

}  // namespace engine

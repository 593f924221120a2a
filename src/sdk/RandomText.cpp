/*
 * Builds random texts one character at a time, drawing either from the game's replayable random
 * source or from the system's entropy source, depending on the method.
 */
#include "sdk/RandomText.h"

#include <random>

#include "engine/core/Random.h"

namespace sdk {
namespace {
constexpr std::string_view kAlphanumeric = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kHex = "0123456789abcdef";

// Characters of `alphabet` drawn from the system's entropy source, never replayable.
std::string FromEntropy(std::string_view alphabet, size_t length) {
  std::random_device device;
  // Both bounds are inclusive, hence the minus one: the 16 hex digits give indices 0 to 15.
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) out += alphabet[pick(device)];
  return out;
}

}  // namespace

std::string RandomText::Alphanumeric(size_t length) {
  std::string out;
  out.reserve(length);
  // One draw per character, so the length also decides how far the game's random sequence moves
  // on.
  for (size_t i = 0; i < length; ++i)
    out +=
        kAlphanumeric[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(kAlphanumeric.size())))];
  return out;
}

std::string RandomText::SecretHex(size_t length) { return FromEntropy(kHex, length); }

std::string RandomText::UniqueAlphanumeric(size_t length) { return FromEntropy(kAlphanumeric, length); }

}  // namespace sdk

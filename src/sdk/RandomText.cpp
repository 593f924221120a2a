#include "sdk/RandomText.h"

#include <random>

#include "engine/core/Random.h"

namespace sdk {
namespace {
constexpr std::string_view kAlphanumeric = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kHex = "0123456789abcdef";
}  // namespace

std::string RandomText::Alphanumeric(size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i)
    out +=
        kAlphanumeric[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(kAlphanumeric.size())))];
  return out;
}

std::string RandomText::SecretHex(size_t length) {
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, kHex.size() - 1);
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) out += kHex[pick(device)];
  return out;
}

std::string RandomText::UniqueAlphanumeric(size_t length) {
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, kAlphanumeric.size() - 1);
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) out += kAlphanumeric[pick(device)];
  return out;
}

}  // namespace sdk

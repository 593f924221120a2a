#include "sdk/RandomText.h"

#include <random>
#include <string_view>

namespace sdk {

std::string RandomText::From(std::string_view alphabet, size_t length) {
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) out += alphabet[pick(device)];
  return out;
}

std::string RandomText::Alphanumeric(size_t length) {
  return From("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", length);
}

std::string RandomText::Hex(size_t length) { return From("0123456789abcdef", length); }

}  // namespace sdk

// Random texts for identifiers and tokens. Identifiers come from the game's
// one random source, so a run started with --seed replays exactly (without
// --seed that source is seeded from the clock, so installations differ);
// secrets, and the one identifier that must tell installations apart, come
// from the system's entropy source and are never replayable.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sdk {

class RandomText {
 public:
  static std::string Alphanumeric(size_t length);
  // A secret (tokens): unpredictable whatever the seed.
  static std::string SecretHex(size_t length);
  // An identifier that must differ between installations whatever the seed
  // (the operator's rows are keyed by it): from the entropy source too.
  static std::string UniqueAlphanumeric(size_t length);
};

}  // namespace sdk

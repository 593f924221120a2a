// The one way outside JSON (scene files, the player record, the cached and
// the fetched configuration, the ad-network settings, conversion data) is
// read. The text is measured before the JSON library sees it: a document
// larger, deeper or wider than its bounds is refused with a clear message, so
// no document can exhaust the stack (the library dumps recursively, and the
// builders that walk a document do too), the memory, or the time of a reader.
// Every error the library raises (malformed text, a number too large for a
// double, ...) comes out as BoundedJsonError, never as the library's own.
#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

struct JsonBounds {
  size_t maxBytes = 1 << 20;    // the whole text
  int maxDepth = 64;            // objects and lists inside one another
  size_t maxMembers = 100'000;  // entries of any one object or list
};

class BoundedJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BoundedJson {
 public:
  // The reason `text` exceeds `bounds`, or empty when it does not. Reads the
  // text once, without building anything.
  static std::string Check(std::string_view text, const JsonBounds& bounds);
  // Parses `text`; throws BoundedJsonError ("malformed JSON: ...",
  // "nested deeper than 64 levels", ...) on any failure.
  static nlohmann::json Parse(std::string_view text, const JsonBounds& bounds = {});
  // The same, keeping the order of each object's keys. Its lookups are
  // linear, so bound maxMembers tightly for it.
  static nlohmann::ordered_json ParseOrdered(std::string_view text, const JsonBounds& bounds);
  // A readable form of a number for messages: 1e+300, not 300 digits.
  static std::string Number(double value);
};

}  // namespace engine

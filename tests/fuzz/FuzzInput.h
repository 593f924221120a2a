// What every fuzz target shares: the input as text, and a quiet log (the
// readers log each refusal; libFuzzer's own output is what matters).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetConsole(false), true);
  (void)quiet;
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz

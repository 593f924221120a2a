// The identity of this build of the program: the build ID the linker writes
// into the executable, which changes whenever any of its code does. Files
// made by one build for its own use (a cache) are checked against it.
#pragma once
#include <string>

namespace engine {

// Lowercase hex; empty when the program carries none (then nothing should be
// trusted as made by this build).
std::string BuildId();

}  // namespace engine

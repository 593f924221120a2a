// Text keys to text values in the order they were added: the value lists of
// attribution events keep the caller's order on the wire.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace sdk {

using TextDictionary = std::vector<std::pair<std::string, std::string>>;

}  // namespace sdk

// Reads the authoring patterns of blocks and hold grids: rows at line feeds,
// cells at tabs, each cell trimmed and lower-cased. Every separator counts, so
// a trailing line feed makes an extra row and two tabs leave a column empty.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pattern {

std::string Lower(std::string_view text);
std::string TrimLower(std::string_view text);
std::vector<std::vector<std::string>> Parse(std::string_view text);

}  // namespace pattern

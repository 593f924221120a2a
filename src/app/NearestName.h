// The name a slip of the keyboard most likely meant, for the command line's
// messages: "sovle" means solve, "--sede" means --seed, "auto" autoplay.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The name of `names` nearest to `typed`: one that `typed` begins (of three
// letters or more), else the one fewest edits away (a letter added, dropped,
// changed, or two neighbours swapped) when that is at most a third of its
// length, at least one. Empty when none is that near.
std::string NearestName(std::string_view typed, const std::vector<std::string>& names);

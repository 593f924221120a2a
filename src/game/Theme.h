// The three looks of a level. The value indexes per-theme lists (visual
// states, skeletons), so the numbers are part of the level data.
#pragma once
#include <cstdint>

enum class Theme : int32_t { Dog = 0, Grandma = 1, Mario = 2 };

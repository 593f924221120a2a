// The ways a player names a level on the command line: 7, level7 and Level7
// all name the level's scene, "Level7"; any other text (a scene name, a scene
// file) is left as it is.
#pragma once
#include <string>
#include <string_view>

std::string LevelSceneName(std::string_view text);

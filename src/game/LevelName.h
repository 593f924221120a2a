// The ways a player names a level on the command line: 7, level7 and Level7
// all name the level's scene, "Level7"; any other text (a scene name, a scene
// file) is left as it is.
#pragma once
#include <string>
#include <string_view>
#include <vector>

std::string LevelSceneName(std::string_view text);

// Whether `scene` is a level's scene name: "Level" and its number.
bool IsLevelSceneName(std::string_view scene);
// How many level scenes a build list holds (the levels 1 to that number).
int LevelSceneCount(const std::vector<std::string>& buildList);
// Why a level's scene cannot be opened: a LevelN that the build list does not
// hold (a level past the last scene, which play reaches but a scene cannot be
// opened for); empty otherwise (another scene is the loader's to judge).
std::string MissingLevelScene(const std::vector<std::string>& buildList, const std::string& scene);

/*
 * Turns the text given for a level into a scene name and checks scene names against the build
 * list. IsNumber guards each std::stoi, which throws on text that is no number or too large.
 */
#include "game/LevelName.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsNumber(std::string_view s) {
  // At most eight digits, so the value fits an int.
  return !s.empty() && s.size() < 9 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::string LevelSceneName(std::string_view text) {
  std::string_view digits = text;
  if (digits.size() > 5) {
    std::string head(digits.substr(0, 5));
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    if (head == "level") digits.remove_prefix(5);
  }
  if (!IsNumber(digits)) return std::string(text);
  // Going through a number drops leading zeros: level007 becomes Level7.
  return "Level" + std::to_string(std::stoi(std::string(digits)));
}

bool IsLevelSceneName(std::string_view scene) {
  return scene.size() > 5 && scene.substr(0, 5) == "Level" && IsNumber(scene.substr(5));
}

int LevelSceneCount(const std::vector<std::string>& buildList) {
  // The count equals the highest level only while the list's levels run from 1 without a gap.
  return static_cast<int>(std::count_if(buildList.begin(), buildList.end(),
                                        [](const std::string& name) { return IsLevelSceneName(name); }));
}

std::string MissingLevelScene(const std::vector<std::string>& buildList, const std::string& scene) {
  if (!IsLevelSceneName(scene) || std::find(buildList.begin(), buildList.end(), scene) != buildList.end())
    return {};
  const std::string level = std::to_string(std::stoi(scene.substr(5)));
  return "there is no scene for level " + level + ": the level scenes are 1 to " +
         std::to_string(LevelSceneCount(buildList)) +
         " (a later level replays one of them once play reaches it)";
}

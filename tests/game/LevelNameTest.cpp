#include <gtest/gtest.h>

#include "game/LevelName.h"

TEST(LevelNameTest, NumbersAndLevelNamesOfAnyCaseNameTheLevelsScene) {
  const std::pair<const char*, const char*> cases[] = {
      {"7", "Level7"},
      {"007", "Level7"},
      {"level7", "Level7"},
      {"LEVEL12", "Level12"},
      {"Level7", "Level7"},
      {"Level", "Level"},
      {"level", "level"},
      {"Levels7", "Levels7"},
      {"Initial", "Initial"},
      {"a/Level7.json", "a/Level7.json"},
      {"-1", "-1"},
      {"123456789", "123456789"},  // too long for a level number: left to whoever reads it
  };
  for (const auto& [typed, scene] : cases) EXPECT_EQ(LevelSceneName(typed), scene) << typed;
}

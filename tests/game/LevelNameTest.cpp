/*
 * Pins how typed text becomes a level scene name and when a level name is reported as having no
 * scene. Text that does not fit the level number form comes back unchanged, case included, so a
 * path or another scene's name passes through.
 */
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

TEST(LevelNameTest, ALevelPastTheLastSceneIsSaidToHaveNoScene) {
  const std::vector<std::string> list = {"Initial", "Level1", "Level2", "Level3"};
  EXPECT_EQ(LevelSceneCount(list), 3);
  EXPECT_EQ(
      MissingLevelScene(list, "Level60"),
      "there is no scene for level 60: the level scenes are 1 to 3 (a later level replays one of them once "
      "play reaches it)");
  // Level 0 lies below the first scene, so it gets a message too.
  EXPECT_NE(MissingLevelScene(list, "Level0"), "");
  for (const char* opened : {"Level2", "Initial", "Other", "a/Level60.json", "Levels60"})
    EXPECT_EQ(MissingLevelScene(list, opened), "") << opened;
}

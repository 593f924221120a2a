#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/GameManager.h"
#include "support/AppFixture.h"

namespace {

class LoadLevelTest : public gapfill::test::AppFixture {
 protected:
  LoadLevelTest() {
    for (int i = 1; i <= 50; ++i)
      engine().RegisterSceneText("Level" + std::to_string(i), R"({"objects":[]})");
    engine::Random::InitState(7);
  }
  // The scene a level plays, once the load has happened at the end of the frame.
  std::string Enter(int level) {
    GameManager::LoadLevel(level);
    Step();
    return engine().activeScene()->name();
  }
};

TEST_F(LoadLevelTest, LevelsUpToFiftyPlayTheirOwnSceneWithoutAMapping) {
  EXPECT_EQ(Enter(1), "Level1");
  EXPECT_EQ(Enter(50), "Level50");
  EXPECT_FALSE(store().HasKey("r_level_50"));
}

TEST_F(LoadLevelTest, ALevelAboveFiftyKeepsItsDrawnSceneInThisRunAndTheNext) {
  const std::string first = Enter(51);
  ASSERT_TRUE(store().HasKey("r_level_51"));
  EXPECT_EQ(first, "Level" + std::to_string(store().GetInt("r_level_51")));
  EXPECT_EQ(Enter(51), first);
  Restart();
  engine::Random::InitState(12345);  // a different draw sequence must not matter
  EXPECT_EQ(Enter(51), first);
}

TEST_F(LoadLevelTest, MappedScenesStayWithinThirtyToFortyNine) {
  for (int level = 51; level < 400; ++level) {
    GameManager::LoadLevel(level);
    const auto scene = store().GetInt("r_level_" + std::to_string(level), -1);
    ASSERT_GE(scene, 30) << level;
    ASSERT_LE(scene, 49) << level;
  }
}

TEST_F(LoadLevelTest, LevelBelowOneEntersTheFirstScene) {
  EXPECT_EQ(Enter(0), "Level1");
  EXPECT_TRUE(logs.Contains("LoadLevel: level 0 has no scene, entering Level1"));
  EXPECT_EQ(Enter(-3), "Level1");
}

}  // namespace

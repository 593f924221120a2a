#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Random.h"
#include "engine/storage/KeyValueStore.h"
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

// A stored mapping that names no scene of the band, or is no number at all, is
// drawn again and stored, as a missing one is: the game never heads for a
// scene that does not exist.
TEST_F(LoadLevelTest, AMappingOutsideTheBandIsDrawnAgainAndStored) {
  const struct {
    const char* what;
    std::function<void(engine::KeyValueStore&)> put;
  } cases[] = {
      {"99", [](auto& s) { s.SetInt("r_level_60", 99); }},
      {"0", [](auto& s) { s.SetInt("r_level_60", 0); }},
      {"-3", [](auto& s) { s.SetInt("r_level_60", -3); }},
      {"50", [](auto& s) { s.SetInt("r_level_60", 50); }},
      {"29", [](auto& s) { s.SetInt("r_level_60", 29); }},
      {"a text", [](auto& s) { s.SetString("r_level_60", "35"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.put(store());
    store().Flush();
    const std::string scene = Enter(60);
    const int64_t stored = store().GetInt("r_level_60", -1);
    EXPECT_GE(stored, 30);
    EXPECT_LE(stored, 49);
    EXPECT_EQ(scene, "Level" + std::to_string(stored));
    EXPECT_EQ(Enter(60), scene) << "and kept";
    store().DeleteKey("r_level_60");
  }
}

TEST_F(LoadLevelTest, LevelBelowOneEntersTheFirstScene) {
  EXPECT_EQ(Enter(0), "Level1");
  EXPECT_TRUE(logs.Contains("LoadLevel: level 0 has no scene, entering Level1"));
  EXPECT_EQ(Enter(-3), "Level1");
}

}  // namespace

// A disk that fills during play: the HUD tells the player once that progress
// cannot be saved, play goes on, and the notice goes once saving works again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/PlayerDataService.h"
#include "app/UIManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/FadeGroup.h"
#include "support/StartupFixture.h"
#include "support/TempMount.h"

namespace gapfill::test {
namespace {

class SaveNoticeTest : public StartupFixture {
 protected:
  // Enters a level as the player's progress does: saved, then loaded.
  void Enter(int level) {
    PlayerDataService::Instance()->SetLevel(level);
    hud().LoadCurrentLevel();
  }
  // Steps frames, counting each time the notice comes on (or fades in anew).
  void Watch(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      Step();
      const bool now = Shown("SaveNotice");
      const float alpha = Object("SaveNotice")->GetComponent<engine::FadeGroup>()->alpha;
      timesShown += now && (!shown || alpha < lastAlpha);
      shown = now;
      lastAlpha = alpha;
    }
  }
  int timesShown = 0;
  bool shown = false;
  float lastAlpha = 0;
};

TEST_F(SaveNoticeTest, AFullDiskIsToldOnceAndTheNoticeGoesWhenSpaceReturns) {
  TempMount disk(1 << 20, dataDir());
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  Restart();  // the store and the event record on the small disk
  PlayerDataService::Instance()->SetLevel(12);
  Boot();
  Watch(1.1f);
  EXPECT_EQ(timesShown, 0) << "saving works";

  const auto filler = disk.Fill();
  // More than the room left in the last pages of the store's log.
  store().SetString("notes", std::string(64 << 10, 'n'));
  for (int level = 13; level <= 15; ++level) {
    Enter(level);
    Watch(1);
    // Play goes on: the level is in, nothing waits for the player.
    EXPECT_EQ(SceneName(), "Level" + std::to_string(level));
    EXPECT_EQ(TextOf("LevelLabel"), "LEVEL " + std::to_string(level));
    EXPECT_FALSE(hud().Pause.IsHeld());
    EXPECT_FALSE(Shown("FailPopup") || Shown("WinPopup") || Shown("NoInternetPopup"));
  }
  EXPECT_FALSE(store().IsSaving());
  EXPECT_TRUE(shown);
  EXPECT_EQ(timesShown, 1) << "once an outage, not once a flush";
  EXPECT_EQ(TextOf("SaveNoticeLabel"), UIManager::kStorageFullNotice);

  std::filesystem::remove(filler);
  Enter(16);
  Watch(1);
  EXPECT_TRUE(store().IsSaving());
  EXPECT_FALSE(shown) << "saving works again";
  EXPECT_EQ(timesShown, 1);
  engine::KeyValueStore saved(engine::KeyValueStore::FileIn(dataDir()));
  EXPECT_NE(saved.GetString("P_PLAYER_DATA").find("\"currentLevel\":16"), std::string::npos);
}

// A first start with no room for the store at all: the game plays from memory,
// says why nothing is saved, and makes the store once there is space.
TEST_F(SaveNoticeTest, AFirstStartOnAFullDiskIsToldAndSavedOnceThereIsSpace) {
  TempMount disk(1 << 20, dataDir());
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  const auto filler = disk.Fill();
  Restart();
  Boot();
  Watch(1.1f);
  EXPECT_EQ(SceneName(), "Level1");
  EXPECT_TRUE(shown);
  EXPECT_EQ(TextOf("SaveNoticeLabel"), UIManager::kStorageFullNotice);
  std::filesystem::remove(filler);
  Enter(2);
  Watch(1);
  EXPECT_FALSE(shown) << "saving works once there is space";
  EXPECT_EQ(timesShown, 1);
  engine::KeyValueStore saved(engine::KeyValueStore::FileIn(dataDir()));
  EXPECT_NE(saved.GetString("P_PLAYER_DATA").find("\"currentLevel\":2"), std::string::npos);
}

// Storage that cannot be written is not called full.
TEST_F(SaveNoticeTest, AReadOnlyStoreIsToldAsNotWritable) {
  TempMount disk(1 << 20, dataDir());
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  {
    engine::KeyValueStore saved(engine::KeyValueStore::FileIn(dataDir()));
    saved.SetString("P_PLAYER_DATA", R"({"currentLevel":7})");
  }
  ASSERT_TRUE(disk.SetReadOnly(true));
  Restart();
  Boot();
  Watch(1.1f);
  EXPECT_EQ(TextOf("LevelLabel"), "LEVEL 7") << "the progress is shown";
  EXPECT_TRUE(shown);
  EXPECT_EQ(TextOf("SaveNoticeLabel"), UIManager::kNotWritableNotice);
  ASSERT_TRUE(disk.SetReadOnly(false));
}

}  // namespace
}  // namespace gapfill::test

/*
 * Makes the four vibration calls and compares the played styles and the recorded event names, in
 * order, then repeats two of them with haptics off.
 */
#include <gtest/gtest.h>

#include "app/PlayerDataService.h"
#include "app/VibrateManager.h"
#include "sdk/Haptics.h"
#include "support/AppFixture.h"

namespace {

using VibrateManagerTest = gapfill::test::AppFixture;

TEST_F(VibrateManagerTest, EachCallPlaysItsStyleOnlyWhileHapticsAreOn) {
  VibrateManager::Light();
  VibrateManager::Medium();
  VibrateManager::HeavyImpact();
  VibrateManager::Selection();
  EXPECT_EQ(Haptics::Played(), (std::vector<HapticStyle>{HapticStyle::LightImpact, HapticStyle::MediumImpact,
                                                         HapticStyle::HeavyImpact, HapticStyle::Selection}));
  EXPECT_EQ(Names("haptics"), (std::vector<std::string>{"light", "medium", "heavy", "selection"}));
  // Cleared so that the last check sees only calls made after the switch goes off, which takes
  // effect without a save.
  Haptics::ClearRecord();
  PlayerDataService::Instance()->enableVibrate = false;
  VibrateManager::Medium();
  VibrateManager::HeavyImpact();
  EXPECT_TRUE(Haptics::Played().empty());
}

}  // namespace

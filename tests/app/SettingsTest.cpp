/*
 * Drives the settings popup and the cheat panel behind it through the booted game, mostly by
 * clicking named objects, and checks what the player would see, hear and find saved. The tests
 * share one fixture: they boot, act on objects looked up by name, then read the result back from
 * the HUD, the player's record or the store. Where persistence matters, a restart comes between
 * the change and the check, so the values must have gone through storage.
 */
#include <gtest/gtest.h>

#include "analytics/KestroHelper.h"
#include "app/BuildSettings.h"
#include "app/PlayerDataService.h"
#include "app/UIManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/WebOpener.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "game/VisualState.h"
#include "sdk/AdNetwork.h"
#include "support/StartupFixture.h"

namespace gapfill::test {
namespace {

class SettingsTest : public StartupFixture {
 protected:
  // Addresses the game opens land in `opened` and no browser starts; returning true reports the
  // launch as done. The launcher is set on WebOpener itself and captures `this`, so it must be set
  // anew for each fixture, as this constructor does.
  SettingsTest() {
    engine::WebOpener::SetLauncher([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }

  void BootAndOpenSettings() {
    Boot();
    StepSeconds(1.1f);  // past the connection check's first round
    Click("SettingButton");
  }
  // The number in the named object's VisualState; the sound and haptics buttons hold 1 for on and
  // 0 for off. The object must exist and carry that component, as the result is used unchecked.
  int StateOf(const char* look) { return Object(look)->GetComponent<VisualState>()->state; }
  void TypeCode(const std::string& code) {
    Object("PassField")->GetComponent<engine::InputField>()->SetText(code);
  }
  engine::Toggle* ToggleOf(const char* name) { return Object(name)->GetComponent<engine::Toggle>(); }

  std::vector<std::string> opened;
};

TEST_F(SettingsTest, OpeningPausesAndClosingResumesAndReportsTheScreen) {
  BootAndOpenSettings();
  EXPECT_TRUE(hud().Pause.IsHeld());
  EXPECT_TRUE(Shown("SettingPopup"));
  EXPECT_EQ(KestroHelper::lastScreen, "SettingPopup");
  Click("CloseSettingButton");
  EXPECT_FALSE(hud().Pause.IsHeld());
  EXPECT_FALSE(Shown("SettingPopup"));
  EXPECT_EQ(KestroHelper::lastScreen, "GamePlay");
}

TEST_F(SettingsTest, SoundAndHapticsSwitchesApplyAtOnceAndSurviveARestart) {
  BootAndOpenSettings();
  EXPECT_EQ(StateOf("SoundButton"), 1);
  EXPECT_EQ(StateOf("VibrateButton"), 1);
  EXPECT_FALSE(Shown("SoundOff"));
  auto* music = Object("Music")->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(music->isPlaying());

  Click("SoundButton");
  EXPECT_TRUE(music->isPaused());
  EXPECT_EQ(StateOf("SoundButton"), 0);
  EXPECT_TRUE(Shown("SoundOff"));
  Click("VibrateButton");
  EXPECT_EQ(StateOf("VibrateButton"), 0);

  // Both switches were just turned off and the test never calls Save, so the two false values
  // below show that the clicks stored them.
  Restart();
  EXPECT_FALSE(PlayerDataService::Instance()->enableSound);
  EXPECT_FALSE(PlayerDataService::Instance()->enableVibrate);
  Click("SoundButton");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(PlayerDataService::Instance()->enableSound);
}

TEST_F(SettingsTest, PrivacyOpensTheBuildsAddress) {
  BootAndOpenSettings();
  Click("PrivacyButton");
  // Comparing the whole list also fails if one click opens the address twice.
  EXPECT_EQ(opened, std::vector<std::string>{build_settings::privacyPolicyUrl});
}

TEST_F(SettingsTest, TheFifthTapSinceOpeningShowsTheCodeBox) {
  BootAndOpenSettings();
  for (int i = 0; i < 4; ++i) Click("SettingTitle");
  EXPECT_FALSE(Shown("PasswordBox"));
  Click("SettingTitle");
  EXPECT_TRUE(Shown("PasswordBox"));
  Click("ClosePassButton");
  Click("SettingTitle");
  EXPECT_TRUE(Shown("PasswordBox")) << "every further tap shows it again";

  Click("CloseSettingButton");
  Click("SettingButton");
  // The box was still up when the popup closed. It is dismissed first, so that the check below
  // depends on the tap count alone: six taps came before, and without a reset the first of these
  // four would show it again.
  Click("ClosePassButton");
  for (int i = 0; i < 4; ++i) Click("SettingTitle");
  EXPECT_FALSE(Shown("PasswordBox")) << "the count starts again when the popup opens";
}

TEST_F(SettingsTest, OnlyTheExactCodeOpensTheCheatPanel) {
  BootAndOpenSettings();
  for (int i = 0; i < 5; ++i) Click("SettingTitle");
  const std::string code = build_settings::cheatAccessCode;
  // Near misses: a space after, a space before, the first character missing, and nothing at all. A
  // comparison that trims or matches part of the code would let one through.
  for (const std::string& wrong : {code + " ", " " + code, code.substr(1), std::string()}) {
    TypeCode(wrong);
    Click("OkPassButton");
    EXPECT_FALSE(Shown("CheatPanel")) << "'" << wrong << "'";
    // A refusal leaves the box open, which lets the next round type without tapping the title
    // again.
    EXPECT_TRUE(Shown("PasswordBox"));
  }
  TypeCode(code);
  Click("OkPassButton");
  EXPECT_TRUE(Shown("CheatPanel"));
  EXPECT_FALSE(Shown("PasswordBox"));
}

TEST_F(SettingsTest, CheatSwitchesMirrorAndSaveTheRecord) {
  // Saved before Boot, so the panel's hand switch is compared with a value this test stored
  // itself.
  PlayerDataService::Instance()->enableHandReview = true;
  PlayerDataService::Instance()->Save();
  Boot();
  StepSeconds(1.1f);
  hud().ShowCheat();
  Step();
  EXPECT_TRUE(ToggleOf("InterAdsToggleBox")->isOn());
  EXPECT_TRUE(ToggleOf("HandToggleBox")->isOn());
  EXPECT_TRUE(store().HasKey("P_PLAYER_DATA"));
  // A copy of the stored text, taken before the switches move: the later comparison shows that
  // they write the record without a Save from the test.
  const std::string before = store().GetString("P_PLAYER_DATA");

  ToggleOf("RewardAdsToggleBox")->SetIsOn(false);
  ToggleOf("InterAdsToggleBox")->SetIsOn(false);
  EXPECT_NE(store().GetString("P_PLAYER_DATA"), before);
  Restart();
  EXPECT_FALSE(PlayerDataService::Instance()->enableRewardAds);
  EXPECT_FALSE(PlayerDataService::Instance()->enableInterAds);

  // Rewarded ads off: extra time is granted without an ad.
  int added = 0;
  hud().OnAddTime = [&] { ++added; };
  hud().SetLimit(true, 3);
  Click("AddTimeButton");
  EXPECT_EQ(added, 1);
  EXPECT_FALSE(sdk::AdNetwork::Showing());
  Click("CloseCheatButton");
  EXPECT_FALSE(Shown("CheatPanel"));
}

TEST_F(SettingsTest, AdInspectorErrorIsAWarning) {
  // The failing inspector answer is configured before Boot, and the log is then polled while the
  // game steps, since the warning need not come within the click.
  UseAdSettings(R"({"adInspector": {"errorCode": 3, "errorMessage": "Inspector unavailable"}})");
  Boot();
  hud().ShowCheat();
  Click("AdInspectorButton");
  ASSERT_TRUE(StepUntil([&] { return logs.Contains("OpenAdInspector:: Inspector unavailable"); }, 2));
}

}  // namespace
}  // namespace gapfill::test

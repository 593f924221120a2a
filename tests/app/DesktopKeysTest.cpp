/*
 * Sends Escape to a booted game through DesktopKeys and checks which popup shows and whether the
 * pause is held. Each test boots, lets 1.1 seconds pass, and steps a frame after each key before
 * looking at the result.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/DesktopKeys.h"
#include "app/PlayerDataService.h"
#include "app/UIManager.h"
#include "support/StartupFixture.h"

namespace gapfill::test {
namespace {

class DesktopKeysTest : public StartupFixture {
 protected:
  void Enter(int level) {
    PlayerDataService::Instance()->SetLevel(level);
    hud().LoadCurrentLevel();
    Step();
  }
};

TEST_F(DesktopKeysTest, EscapeOpensTheSettingsInPlayAndClosesThemAgain) {
  Boot();
  StepSeconds(1.1f);
  DesktopKeys::Escape();
  Step();
  EXPECT_TRUE(Shown("SettingPopup"));
  EXPECT_TRUE(hud().Pause.IsHeld());
  DesktopKeys::Escape();
  Step();
  EXPECT_FALSE(Shown("SettingPopup"));
  EXPECT_FALSE(hud().Pause.IsHeld());
}

// Over the win or fail popup or the loading screen, Escape does nothing: the
// popup that is up stays, with its way on.
TEST_F(DesktopKeysTest, EscapeDoesNothingWhileAnotherScreenIsUp) {
  Boot();
  StepSeconds(1.1f);
  // The calls are wrapped in functions so that nothing is shown until its own turn in the loop.
  const struct {
    const char* what;
    std::function<void()> show;
    const char* stays;
  } cases[] = {
      {"win popup", [&] { hud().Win(); }, "WinPopup"},
      {"fail popup", [&] { hud().Lose(); }, "FailPopup"},
      {"loading screen", [&] { hud().ShowLoading(); }, "LoadingPopup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.show();
    StepSeconds(0.6f);
    DesktopKeys::Escape();
    Step();
    EXPECT_FALSE(Shown("SettingPopup"));
    EXPECT_TRUE(Shown(c.stays));
    EXPECT_FALSE(hud().Pause.IsHeld());
    // All cases share one boot, so the loading screen is hidden and level 1 entered afresh; what
    // one case left up would upset the next.
    hud().HideLoading();
    Enter(1);
  }
}

}  // namespace
}  // namespace gapfill::test

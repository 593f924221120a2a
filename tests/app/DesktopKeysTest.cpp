#include <gtest/gtest.h>

#include "app/DesktopKeys.h"
#include "app/UIManager.h"
#include "support/StartupFixture.h"

namespace gapfill::test {
namespace {

class DesktopKeysTest : public StartupFixture {};

TEST_F(DesktopKeysTest, EscapeOpensTheSettingsInPlayAndClosesThemAgain) {
  Boot();
  StepSeconds(1.1f);
  DesktopKeys::Escape();
  Step();
  EXPECT_TRUE(Shown("SettingPopup"));
  EXPECT_TRUE(hud().Pause);
  DesktopKeys::Escape();
  Step();
  EXPECT_FALSE(Shown("SettingPopup"));
  EXPECT_FALSE(hud().Pause);
}

}  // namespace
}  // namespace gapfill::test

// The fixture level played with mouse events in a real window: the drags that
// win it headless win it here too, through the window's event pump, the
// letterbox and the camera.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "engine/platform/SdlWindow.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/HoldTile.h"
#include "support/VirtualDisplay.h"

namespace gapfill::test {
namespace {

class WindowDragTest : public LevelFixture {
 protected:
  void SetUp() override {
    GAPFILL_REQUIRE_DISPLAY(display);
    std::string why;
    engine::SdlWindow::Options o;
    o.vsync = false;
    o.width = 600;  // wider than the portrait screen: the picture sits between bars
    o.height = 960;
    window = engine::SdlWindow::Open(o, &why);
    ASSERT_TRUE(window) << why;
    // The display's own events for the new window (the pointer entering it) come first.
    for (int i = 0; i < 20; ++i) {
      SDL_Delay(10);
      window->PumpEvents(engine());
    }
  }

  void Mouse(Uint32 type, engine::Vector2 world) {
    const engine::Vector2 at = window->DesignToWindow(ScreenOf(world));
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(window->window());
      e.motion.x = x, e.motion.y = y;
    } else {
      e.button.windowID = SDL_GetWindowID(window->window());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x, e.button.y = y;
    }
    SDL_PushEvent(&e);
    window->PumpEvents(engine());
  }

  // LevelFixture::Drag, with the pointer coming from the window instead.
  void WindowDrag(const std::string& blockName, int cellIndex, engine::Vector2 target) {
    Block& b = block(blockName);
    const engine::Vector3 press = CellPos(blockName, cellIndex);
    const engine::Vector3 root = b.position();
    const engine::Vector3 local = b.transform()->GetChild(cellIndex)->localPosition();
    Mouse(SDL_MOUSEBUTTONDOWN, press.xy());
    Step();
    const engine::Vector2 pointer{target.x - local.x - (root.x - press.x),
                                  target.y - local.y - (root.y - press.y)};
    Mouse(SDL_MOUSEMOTION, pointer);
    StepSeconds(0.6f);
    Mouse(SDL_MOUSEBUTTONUP, pointer);
    Step(2);
  }

  VirtualDisplay display;
  std::unique_ptr<engine::SdlWindow> window;
};

TEST_F(WindowDragTest, MouseDragsPlaceTheBlocksAndWinTheLevelAsHeadless) {
  Play("PlainGrid", 2);
  WaitForPlay();
  WindowDrag("V1", 0, Cell(0, 0));
  EXPECT_TRUE(block("V1").Mapped);
  // Snapped exactly onto the cell, whatever the window's pixel rounding.
  EXPECT_NEAR(CellPos("V1", 0).x, Cell(0, 0).x, 1e-4);
  EXPECT_NEAR(CellPos("V1", 0).y, Cell(0, 0).y, 1e-4);
  WindowDrag("V2", 0, Cell(1, 0));
  WindowDrag("V3", 1, Cell(2, 1));
  EXPECT_TRUE(gm().completeState);
  EXPECT_EQ(gm().mappedBlock, 3);
  EXPECT_TRUE(StepUntil([&] { return Shown("WinPopup"); }, 12));
  EXPECT_FALSE(logs.Contains("Not hold, revert"));
}

TEST_F(WindowDragTest, ADropOverGroundGoesBackAsHeadless) {
  Play("PlainGrid", 2);
  WaitForPlay();
  const engine::Vector3 start = block("V1").position();
  WindowDrag("V1", 0, {-4, -1});  // on the ground left of the grid
  EXPECT_FALSE(block("V1").Mapped);
  EXPECT_TRUE(logs.Contains("Not hold, revert"));
  StepSeconds(GameManager::kReturnSeconds + 0.05f);
  EXPECT_NEAR(block("V1").position().x, start.x, 1e-4);
  EXPECT_NEAR(block("V1").position().y, start.y, 1e-4);
}

}  // namespace
}  // namespace gapfill::test

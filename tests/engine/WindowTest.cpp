// The window front end under a private virtual display.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define GAPFILL_LSAN 1
#endif
#endif

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/PixelImage.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/WindowRunner.h"
#include "engine/ui/Text.h"
#include "support/HeadlessFixture.h"
#include "support/PngImage.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#ifdef GAPFILL_LSAN
// Set once a process has had a GL window. Its leak check at exit is then left out: the driver's
// own allocations were never ours to count (see IgnoreTheDriversOwnLeaks), and the check's
// stopping of every thread has crashed on the driver's threads as they wind down.
static bool hadGlWindow = false;
extern "C" int __lsan_is_turned_off() { return hadGlWindow ? 1 : 0; }
#endif

namespace {

using namespace engine;
using gapfill::test::RunGapfill;
using gapfill::test::TempDir;
using gapfill::test::VirtualDisplay;

using Png = gapfill::test::PngImage;

// The one picture these tests draw: a white square, as the game's art has it.
std::vector<SpriteArt> WhiteArt() {
  SpriteInfo info;
  info.pixelSize = {16, 16};
  info.pixelsPerUnit = kPixelsPerUnit;
  SpriteLibrary::Get().Register("ui_white", info);
  return {{"ui_white", 16, 16, 1, [](PixelImage& p) {
             p.Fill(Shape::Box(0, 0, 16, 16), Color{1, 1, 1, 1});
           }}};
}

// The white square and a clear one of the same size.
std::vector<SpriteArt> WhiteAndClearArt() {
  std::vector<SpriteArt> art = WhiteArt();
  SpriteInfo info;
  info.pixelSize = {16, 16};
  info.pixelsPerUnit = kPixelsPerUnit;
  SpriteLibrary::Get().Register("ui_clear", info);
  // The painter draws nothing, so a sprite switched to this name shows the background through it.
  art.push_back({"ui_clear", 16, 16, 1, [](PixelImage&) {}});
  return art;
}

class WindowTest : public gapfill::test::HeadlessFixture {
 protected:
  void SetUp() override {
    GAPFILL_REQUIRE_DISPLAY(display);
    std::string why;
    SdlWindow::Options o;
    o.vsync = false;
    o.width = width;
    o.height = height;
    if (driver) {
      IgnoreTheDriversOwnLeaks(std::string_view(driver) != "software");
      // Asked as a player asks for one, and put back.
      const char* set = SDL_getenv("SDL_RENDER_DRIVER");
      const std::string was = set ? set : "";
      SDL_setenv("SDL_RENDER_DRIVER", driver, 1);
      window = SdlWindow::Open(o, &why);
      set ? SDL_setenv("SDL_RENDER_DRIVER", was.c_str(), 1) : unsetenv("SDL_RENDER_DRIVER");
      if (window && window->rendererName() != driver) GTEST_SKIP() << "no " << driver << " renderer here";
    } else {
      window = SdlWindow::Open(o, &why);
    }
    ASSERT_TRUE(window) << why;
  }
  void TearDown() override {
    engine().SetRenderBackend(nullptr);
    window.reset();
    IgnoreTheDriversOwnLeaks(false);
  }
  // Mesa's OpenGL driver keeps a few allocations of its own to the end, from a library SDL has
  // unloaded by then (so no suppression can name it): what is allocated while a GL window lives
  // is not ours to count. The software renderer's tests still count everything.
  void IgnoreTheDriversOwnLeaks(bool ignore) {
#ifdef GAPFILL_LSAN
    if (ignore) hadGlWindow = true;
    if (ignore && !ignoring_) __lsan_disable();
    if (!ignore && ignoring_) __lsan_enable();
#endif
    ignoring_ = ignore;
  }
  bool ignoring_ = false;
  void UseRenderer(std::vector<SpriteArt> (*art)() = WhiteArt,
                   std::optional<KeptFrame::Keeping> keeping = std::nullopt) {
    auto r = std::make_unique<SdlRenderBackend>(*window, art, keeping);
    ASSERT_TRUE(r->Init());
    backend = r.get();
    engine().SetRenderBackend(std::move(r));
  }
  void Push(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(window->window());
      e.motion.x = static_cast<int>(x);
      e.motion.y = static_cast<int>(y);
    } else {
      e.button.windowID = SDL_GetWindowID(window->window());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(x);
      e.button.y = static_cast<int>(y);
    }
    SDL_PushEvent(&e);
  }

  VirtualDisplay display;
  const char* driver = nullptr;  // SDL's renderer by name; none: the one the game would choose
  int width = 540, height = 960;
  std::unique_ptr<SdlWindow> window;
  // Not owned: the engine holds the backend, and the pointer is stale once TearDown has taken it
  // off the engine.
  SdlRenderBackend* backend = nullptr;
  TempDir tmp;
};

class WideWindowTest : public WindowTest {
 protected:
  // The base class's initial 540 by 960 is overwritten here, in time because gtest calls SetUp
  // only after construction. At 960 high the 1080 by 1920 design screen is drawn at half scale,
  // 540 wide, which leaves a bar of 270 pixels on each side.
  WideWindowTest() { width = 1080, height = 960; }
};

// The bars beside the design screen run its edges on: the scene's green
// background, and a red square at its left edge across the left bar.
TEST_F(WideWindowTest, TheDesignScreenIsLetterboxedInItsEdgesColoursAndTheScreenshotShowsIt) {
  UseRenderer();
  LoadSceneText(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [{"type": "Camera", "orthographicSize": 9.6, "backgroundColor": [0.0, 1.0, 0.0, 1.0]}]},
    {"name": "edge", "position": [-5.4, 5, 0], "components": [{"type": "SpriteRenderer", "sprite": "ui_white",
      "size": [2, 2], "color": [1, 0, 0, 1]}]}]})");
  Step();
  const auto path = (tmp / "shot.png").string();
  ASSERT_TRUE(engine().renderer().SaveScreenshot(path));
  Png png(path);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.w(), 1080);
  EXPECT_EQ(png.h(), 960);
  const auto bar = png.At(100, 480), inside = png.At(540, 480);
  EXPECT_EQ(inside.g, 255);
  EXPECT_EQ(inside.a, 255);
  EXPECT_EQ(bar.g, 255) << "the bars beside the 540-wide screen in its background's green";
  EXPECT_EQ(png.At(1000, 480).g, 255);
  // The square spans rows 180 to 280 at the left edge (x 270): the left bar is red there, from its
  // outer edge in, and the right bar is not.
  for (int x : {0, 100, 269}) {
    EXPECT_EQ(png.At(x, 230).r, 255) << x;
    EXPECT_EQ(png.At(x, 230).g, 0) << x;
  }
  EXPECT_EQ(png.At(1000, 230).g, 255);
  EXPECT_EQ(png.At(100, 170).g, 255) << "above the square";
}

// F11 and Alt+Enter switch between full screen and the window's place on the
// desktop, which is what is kept for the next start while it is full screen;
// neither reaches the game, a plain Return does.
TEST_F(WindowTest, F11AndAltEnterSwitchFullScreenKeepingThePlaceOnTheDesktop) {
  std::vector<SDL_Keycode> passed;
  window->onKeyDown = [&](SDL_Keycode key) { passed.push_back(key); };
  auto press = [&](SDL_Keycode key, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window->window());
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    window->PumpEvents(engine());
  };
  const WindowPlace before = window->place();
  EXPECT_EQ(before.width, 540);
  EXPECT_FALSE(before.fullScreen);
  press(SDLK_F11, KMOD_NONE);
  EXPECT_TRUE(window->fullScreen());
  int w = 0, h = 0;
  SDL_GetWindowSize(window->window(), &w, &h);
  EXPECT_EQ(w, 1280) << "the whole display";
  const WindowPlace full = window->place();
  EXPECT_TRUE(full.fullScreen);
  EXPECT_EQ(full.width, before.width);
  EXPECT_EQ(full.height, before.height);
  EXPECT_EQ(full.x, before.x);
  press(SDLK_RETURN, KMOD_LALT);
  EXPECT_FALSE(window->fullScreen());
  press(SDLK_KP_ENTER, KMOD_RALT);
  EXPECT_TRUE(window->fullScreen());
  press(SDLK_F11, KMOD_NONE);
  EXPECT_FALSE(window->fullScreen());
  for (int i = 0; i < 100 && w != 540; ++i) {  // the display server answers in its own time
    SDL_Delay(10);
    window->PumpEvents(engine());
    SDL_GetWindowSize(window->window(), &w, &h);
  }
  EXPECT_EQ(w, 540) << "back at its size";
  EXPECT_EQ(window->place().width, 540);
  press(SDLK_RETURN, KMOD_NONE);
  EXPECT_EQ(passed, std::vector<SDL_Keycode>{SDLK_RETURN});
}

// World units are 100 design pixels (orthographic size 9.6); the window is half the design size.
TEST_F(WindowTest, SpritesDrawInSortingOrderAndTheInterfaceWithItsFillsAndFades) {
  UseRenderer();
  // In design pixels, with the origin at the bottom left, the front square covers x 490 to 690 and
  // the back one 390 to 590, both around y 960. The canvas counts from the screen's centre: the
  // bar at -600 lies at y 360 and spans x 140 to 940, the label at 300 lies at y 1260 and the
  // faded image at 600 lies at y 1560.
  LoadSceneText(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 9.6, "backgroundColor": [0, 0, 0, 1]}]},
    {"name": "front", "position": [0.5, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "ui_white",
      "size": [2, 2], "color": [0, 0, 1, 1], "sortingOrder": 2}]},
    {"name": "back", "position": [-0.5, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "ui_white",
      "size": [2, 2], "color": [1, 0, 0, 1], "sortingOrder": 1}]},
    {"name": "hidden", "active": false, "position": [0, 5, 0], "components": [{"type": "SpriteRenderer",
      "sprite": "ui_white", "size": [2, 2], "color": [0, 1, 0, 1]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "bar", "position": [0, -600, 0], "components": [{"type": "RectTransform", "size": [800, 100]},
        {"type": "Image", "color": [0, 1, 0, 1], "fillMethod": "Horizontal", "fillAmount": 0.5}]},
      {"name": "faded", "position": [0, 600, 0], "components": [{"type": "RectTransform", "size": [800, 100]},
        {"type": "FadeGroup", "alpha": 0}, {"type": "Image", "color": [1, 1, 1, 1]}]},
      {"name": "label", "position": [0, 300, 0], "components": [{"type": "RectTransform", "size": [800, 200]},
        {"type": "Text", "text": "LEVEL 1", "fontSize": 120, "color": [1, 1, 1, 1]}]}]}]})");
  Step();
  const auto path = (tmp / "scene.png").string();
  ASSERT_TRUE(engine().renderer().SaveScreenshot(path));
  Png png(path);
  ASSERT_TRUE(png.ok());
  // Turns design pixels, y upwards, into picture pixels, y downwards, at half scale: design (580,
  // 960) is read at (290, 480).
  auto at = [&](float designX, float designY) {
    return png.At(static_cast<int>(designX / 2), static_cast<int>((1920 - designY) / 2));
  };
  EXPECT_EQ(at(540 + 40, 960).b, 255);   // the overlap: the higher order in front
  EXPECT_EQ(at(540 - 140, 960).r, 255);  // the part of the back one left showing
  EXPECT_EQ(at(540, 960 + 500).g, 0);    // inactive: not drawn
  // Half of the 800-wide bar is filled, x 140 to 540, so x 240 is green and x 840 is not.
  EXPECT_EQ(at(540 - 300, 360).g, 255);  // the left half of the bar is filled
  EXPECT_EQ(at(540 + 300, 360).g, 0);
  EXPECT_EQ(at(540, 1560).r, 0);  // faded out
  int white = 0;                  // the label's letters
  // Samples one row through the middle of the label, every second picture pixel. Only a minimum
  // number of bright samples is asked for, so the test does not depend on exact letter shapes.
  for (int x = 300; x < 780; x += 4) white += at(static_cast<float>(x), 1260).r > 200;
  EXPECT_GT(white, 10);
}

// Painters keep what they found for a sprite's name and a label's lines from
// frame to frame; a name or text changed in between is drawn as it is now.
TEST_F(WindowTest, ASpriteOrLabelChangedBetweenFramesIsDrawnAsItIsNow) {
  UseRenderer(WhiteAndClearArt);
  LoadSceneText(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 9.6, "backgroundColor": [0, 0, 0, 1]}]},
    {"name": "block", "components": [{"type": "SpriteRenderer", "sprite": "ui_white", "size": [2, 2],
      "color": [1, 0, 0, 1]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "label", "position": [0, 600, 0], "components": [{"type": "RectTransform", "size": [1000, 200]},
        {"type": "Text", "text": "I", "fontSize": 120, "color": [1, 1, 1, 1]}]}]}]})");
  // Steps one frame, saves it, counts the bright pixels across the label's middle row and returns
  // the pixel at the block's centre. Row 180 is design y 1560, where the label at 600 lies: (1920
  // - 1560) / 2. The block covers rows 430 to 530, so it cannot add to the count.
  auto shot = [&](const char* name, int& letters) {
    Step();
    const auto path = (tmp / name).string();
    EXPECT_TRUE(engine().renderer().SaveScreenshot(path));
    Png png(path);
    EXPECT_TRUE(png.ok());
    letters = 0;
    for (int x = 0; x < 540; ++x) letters += png.At(x, 180).r > 200;
    return png.At(270, 480);
  };
  int before = 0, after = 0;
  EXPECT_EQ(shot("before.png", before).r, 255);
  shot("again.png", before);  // drawn from what the first frame found
  // Both fields are written directly on the components, with no call to announce the change, so
  // the painters must notice it themselves on the next frame.
  Find("block")->GetComponent<SpriteRenderer>()->sprite.name = "ui_clear";
  Find("label")->GetComponent<Text>()->text = "IIIIII";
  EXPECT_EQ(shot("after.png", after).r, 0);
  // Six letters should light about six times the pixels of one; asking for more than four leaves
  // room for how edges fall. The check that follows rules out a first picture with no letter at
  // all, against which this one would prove little.
  EXPECT_GT(after, 4 * before);
  EXPECT_GT(before, 0);
}

class SmallWindowTest : public WindowTest {
 protected:
  // A quarter of the 1080 by 1920 design size, hence the art scale of 0.25 the test starts from.
  SmallWindowTest() { width = 270, height = 480; }
};

TEST_F(SmallWindowTest, AWindowMadeLargerGetsItsArtPaintedForItsNewSize) {
  UseRenderer();
  EXPECT_FLOAT_EQ(backend->artScale(), 0.25f);
  LoadSceneText(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 9.6, "backgroundColor": [0, 0, 0, 1]}]},
    {"name": "block", "components": [{"type": "SpriteRenderer", "sprite": "ui_white", "size": [2, 2],
      "color": [0, 0, 1, 1]}]}]})");
  // Each frame presented, as the game's are: an OpenGL screen takes its new
  // size when it is presented.
  auto frame = [&] {
    SDL_Delay(5);
    window->PumpEvents(engine());
    Step();
    window->Present();
  };
  frame();
  SDL_SetWindowSize(window->window(), 540, 960);
  // Painted anew only once the size has held a while.
  for (int i = 0; i < SdlRenderBackend::kSettleFrames / 2; ++i) frame();
  EXPECT_FLOAT_EQ(backend->artScale(), 0.25f);
  for (int i = 0; i < SdlRenderBackend::kSettleFrames; ++i) frame();
  EXPECT_FLOAT_EQ(backend->artScale(), 0.5f);
  const auto path = (tmp / "larger.png").string();
  ASSERT_TRUE(engine().renderer().SaveScreenshot(path));
  Png png(path);
  ASSERT_TRUE(png.ok());
  ASSERT_EQ(png.w(), 540);
  // Two units are 100 pixels now, drawn from the new art.
  EXPECT_EQ(png.At(270 + 45, 480).b, 255);
  EXPECT_EQ(png.At(270 + 55, 480).b, 0);
  EXPECT_EQ(png.At(270, 480 - 45).b, 255);
}

// On every renderer here, the software one and the OpenGL ones (Mesa's
// rasteriser standing for a GPU), on a screen that keeps its picture and
// through a kept picture as where the screen keeps none: the frames drawn
// only where they changed, each presented, give the very picture of the
// same frame drawn whole; so after the window was made a little larger (no
// art painted anew), when the screen may have lost its picture.
struct Rendering {
  const char* driver;
  std::optional<KeptFrame::Keeping> keeping;  // none: as the renderer allows
};
class EveryRendererTest : public WindowTest, public ::testing::WithParamInterface<Rendering> {
 protected:
  EveryRendererTest() { driver = GetParam().driver; }
  void Frame() {
    SDL_Delay(2);
    window->PumpEvents(engine());
    Step();
    if (engine().renderer().FrameChanged()) window->Present();
  }
  // The screen now, and then drawn whole (as when the window was uncovered).
  std::pair<Png, Png> NowAndWhole(const std::string& name) {
    const auto now = (tmp / (name + ".png")).string(), whole = (tmp / (name + "-whole.png")).string();
    EXPECT_TRUE(engine().renderer().SaveScreenshot(now));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = SDL_GetWindowID(window->window());
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(engine().renderer().SaveScreenshot(whole));
    return {Png(now), Png(whole)};
  }
  static int Differing(const Png& a, const Png& b) {
    if (a.w() != b.w() || a.h() != b.h()) return -1;
    int n = 0;
    for (int y = 0; y < a.h(); ++y)
      for (int x = 0; x < a.w(); ++x) {
        const auto p = a.At(x, y), q = b.At(x, y);
        n += p.r != q.r || p.g != q.g || p.b != q.b;
      }
    return n;
  }
};

TEST_P(EveryRendererTest, WhatChangedDrawnAloneGivesTheWholeFramesPicture) {
  UseRenderer(WhiteArt, GetParam().keeping);
  LoadSceneText(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 9.6, "backgroundColor": [0.1, 0.2, 0.3, 1]}]},
    {"name": "ground", "position": [0, -5, 0], "components": [{"type": "SpriteRenderer", "sprite": "ui_white",
      "size": [10.8, 6], "color": [0.4, 0.3, 0.1, 1]}]},
    {"name": "mover", "components": [{"type": "SpriteRenderer", "sprite": "ui_white", "size": [1.5, 1.5],
      "color": [1, 0.5, 0, 0.8], "sortingOrder": 2}]},
    {"name": "turner", "position": [1, 2, 0], "components": [{"type": "SpriteRenderer", "sprite": "ui_white",
      "size": [2, 1], "color": [0, 1, 0.5, 1], "sortingOrder": 1}]}]})");
  auto* mover = Find("mover")->transform();
  auto* turner = Find("turner")->transform();
  auto play = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      mover->SetLocalPosition({-3 + 0.37f * static_cast<float>(i), -2.6f + 0.21f * static_cast<float>(i), 0});
      turner->SetLocalRotation(7.5f * static_cast<float>(i));
      Frame();
    }
  };
  play(12);
  const auto [now, whole] = NowAndWhole("played");
  ASSERT_TRUE(now.ok() && whole.ok());
  EXPECT_EQ(Differing(now, whole), 0);
  SDL_SetWindowSize(window->window(), 548, 968);
  play(6);
  const auto [resized, resizedWhole] = NowAndWhole("resized");
  ASSERT_TRUE(resized.ok() && resizedWhole.ok());
  EXPECT_EQ(resized.w(), 548);
  EXPECT_EQ(Differing(resized, resizedWhole), 0) << "after the window was made larger";
}

INSTANTIATE_TEST_SUITE_P(Renderers, EveryRendererTest,
                         ::testing::Values(Rendering{"software", {}}, Rendering{"opengl", {}},
                                           Rendering{"opengles2", {}},
                                           Rendering{"opengl", KeptFrame::Keeping::Picture},
                                           Rendering{"opengles2", KeptFrame::Keeping::Picture}),
                         [](const auto& info) {
                           return std::string(info.param.driver) +
                                  (info.param.keeping ? "_kept_picture" : "");
                         });

TEST_F(WideWindowTest, MouseEventsBecomeThePointerInDesignPixels) {
  // The design screen spans x 270..810 of the window at half scale.
  Push(SDL_MOUSEBUTTONDOWN, 540, 480);
  // Each event is pumped and then followed by a single step before the input is read, because the
  // pressed and released flags describe one frame only.
  window->PumpEvents(engine());
  Step();
  EXPECT_TRUE(engine().input().pressedThisFrame());
  // From window to design pixels: x is (540 - 270) * 2 = 540 and y, which is flipped, is (960 -
  // 480) * 2 = 960.
  EXPECT_EQ(engine().input().position(), (Vector2{540, 960}));
  Push(SDL_MOUSEMOTION, 300, 900);
  window->PumpEvents(engine());
  Step();
  EXPECT_TRUE(engine().input().held());
  // (300 - 270) * 2 = 60 and (960 - 900) * 2 = 120; the button is still held, as no release has
  // been sent.
  EXPECT_EQ(engine().input().position(), (Vector2{60, 120}));
  Push(SDL_MOUSEBUTTONUP, 10, 10);  // in the left bar: clamped to the screen's left edge
  window->PumpEvents(engine());
  Step();
  EXPECT_TRUE(engine().input().releasedThisFrame());
  // x would be (10 - 270) * 2 = -520 and is clamped to 0, while y is in range and stays (960 - 10)
  // * 2 = 1900.
  EXPECT_EQ(engine().input().position(), (Vector2{0, 1900}));
  // The inverse of the second position above, so the two mappings have to be kept in step.
  EXPECT_EQ(window->DesignToWindow({60, 120}), (Vector2{300, 900}));
}

// Records each focus call it receives, in order, so that the test can compare the whole sequence.
// It has nothing to load from a scene, so its Fields is empty.
class FocusProbe : public Component {
  GF_COMPONENT(FocusProbe)
 public:
  template <class V>
  void Fields(V&) {}
  void OnApplicationFocus(bool focused) override { seen.push_back(focused); }
  std::vector<bool> seen;
};
GF_COMPONENT_FIELDS(FocusProbe)

TEST_F(WindowTest, FocusChangesPauseTheSoundAndReachTheComponents) {
  SDL_Delay(100);  // the display's own focus events for the new window come first
  window->PumpEvents(engine());
  // Created only after the first pump, so the focus events of the window's opening are not in its
  // record.
  auto* probe = engine().CreateGameObject("probe")->AddComponent<FocusProbe>();
  std::vector<bool> audioPaused;
  // Stands in for the sound: it is to be paused exactly when focus is lost, hence the negation.
  window->onFocus = [&](bool focused) { audioPaused.push_back(!focused); };
  // Both events are queued before a single pump, which must deliver them one by one and in order,
  // not just the final state.
  for (Uint8 ev : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    e.window.windowID = SDL_GetWindowID(window->window());
    SDL_PushEvent(&e);
  }
  window->PumpEvents(engine());
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
  EXPECT_EQ(audioPaused, (std::vector<bool>{true, false}));
}

// Work the first frame does not need (the game's sounds and audio device)
// starts once that frame is presented, once, before the next frame is stepped.
TEST_F(WindowTest, WorkAfterTheFirstFrameStartsOnceThatFrameIsPresented) {
  UseRenderer();
  engine().RegisterSceneText(
      "Start",
      R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
  WindowRunOptions run;
  run.scene = "Start";
  run.seconds = 0.1;  // a few frames
  WindowRunner runner(engine(), *window, std::move(run));
  std::vector<int64_t> calledAt;
  bool presentedBefore = false;
  runner.SetAfterFirstFrame([&] {
    calledAt.push_back(engine().frameCount());
    presentedBefore = logs.Contains("First frame presented");
  });
  EXPECT_EQ(runner.Run(), 0);
  EXPECT_GT(engine().frameCount(), 1);
  EXPECT_EQ(calledAt, std::vector<int64_t>{1});
  EXPECT_TRUE(presentedBefore);
}

// Threads for work beside the window's opening may start once the video
// system runs, before the window is made.
TEST(WindowOpening, SaysWhenTheVideoSystemHasStarted) {
  VirtualDisplay display;
  GAPFILL_REQUIRE_DISPLAY(display);
  SdlWindow::Options o;
  o.vsync = false;
  int calls = 0;
  bool videoRunning = false;
  o.onVideoStarted = [&] {
    ++calls;
    videoRunning = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  };
  std::string why;
  auto window = SdlWindow::Open(o, &why);
  ASSERT_TRUE(window) << why;
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(videoRunning);
}

// The window's hints hold while it is open and are as they were once it has
// closed (a hint set before it, or none): SDL keeps hints for the process, and
// one left behind changed how the next window in it scaled its pictures.
TEST(WindowOpening, ItsHintsHoldWhileItIsOpenAndGoBackWhenItCloses) {
  VirtualDisplay display;
  GAPFILL_REQUIRE_DISPLAY(display);
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  SdlWindow::Options o;
  o.vsync = false;
  std::string why;
  auto window = SdlWindow::Open(o, &why);
  ASSERT_TRUE(window) << why;
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY), "linear");
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
  window.reset();
  EXPECT_EQ(SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY), nullptr);
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "1");
  SDL_ResetHint(SDL_HINT_TOUCH_MOUSE_EVENTS);
}

// Without a display a run of given seconds goes on headless; a player's
// start (gapfill alone, make play) lets the built-in player play instead, in
// a folder of its own, also where DISPLAY names a display nobody can reach
// (ssh, a container).
TEST(WindowCommandLine, ScreenshotRunsNeedADisplayAndPlayFallsBackToHeadless) {
  TempDir tmp;
  const char* saved = std::getenv("DISPLAY");
  const std::string keep = saved ? saved : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const auto shot = (tmp / "x.png").string();
  auto noDisplay = RunGapfill({"--screenshot", shot, "--seconds", "0.1", "--data-dir", tmp.path().string()});
  auto fallback = RunGapfill({"--seconds", "0.1", "--data-dir", tmp.path().string()});
  auto headlessShot = RunGapfill({"--headless", "--screenshot", shot, "--data-dir", tmp.path().string()});
  const auto players = tmp / "player";
  auto play = RunGapfill({"--data-dir", players.string()});
  setenv("DISPLAY", ":987", 1);
  auto unreachable = RunGapfill({"--data-dir", players.string()});
  // A level asked for is played (or refused) headless, never dropped for levels 1 to 50.
  auto level = RunGapfill({"--scene", "7", "--data-dir", tmp.path().string()});
  auto pastTheScenes = RunGapfill({"--scene", "60", "--data-dir", tmp.path().string()});
  if (saved)
    setenv("DISPLAY", keep.c_str(), 1);
  else
    unsetenv("DISPLAY");
  for (const auto* r : {&play, &unreachable}) {
    EXPECT_EQ(r->exitCode, 0) << r->err;
    EXPECT_NE(r->err.find("the built-in player plays levels 1 to 50 headless instead"), std::string::npos)
        << r->err;
    EXPECT_NE(r->out.find("autoplay: levels 1-50, 50 attempts, 50 won"), std::string::npos) << r->out;
  }
  EXPECT_FALSE(std::filesystem::exists(players / "prefs.db"));
  EXPECT_EQ(noDisplay.exitCode, 1);
  EXPECT_NE(noDisplay.err.find("No display can be opened"), std::string::npos) << noDisplay.err;
  EXPECT_EQ(fallback.exitCode, 0) << fallback.err;
  EXPECT_NE(fallback.err.find("running headless instead"), std::string::npos) << fallback.err;
  EXPECT_EQ(headlessShot.exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(shot));
  EXPECT_EQ(level.exitCode, 0) << level.err;
  EXPECT_NE(level.err.find("running headless instead"), std::string::npos) << level.err;
  EXPECT_EQ(level.out, "");
  EXPECT_EQ(pastTheScenes.exitCode, 2) << pastTheScenes.err;
  EXPECT_NE(pastTheScenes.err.find("--scene: there is no scene for level 60"), std::string::npos)
      << pastTheScenes.err;
}

TEST(WindowCommandLine, AScreenshotRunSavesThePictureAfterItsGameTime) {
  VirtualDisplay display;
  GAPFILL_REQUIRE_DISPLAY(display);
  TempDir tmp;
  const auto shot = (tmp / "first.png").string();
  auto r = RunGapfill(
      {"--screenshot", shot, "--seconds", "0.25", "--window", "540x960", "--data-dir", tmp.path().string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Png png(shot);
  ASSERT_TRUE(png.ok()) << r.err;
  EXPECT_EQ(png.w(), 540);
  EXPECT_EQ(png.h(), 960);
  // A screenshot run says nothing of the window; a play run says where it is,
  // how it ends and how to see it on a virtual display.
  EXPECT_EQ(r.err.find("the game window is open"), std::string::npos) << r.err;
  auto play = RunGapfill({"--seconds", "0.25", "--data-dir", tmp.path().string()});
  EXPECT_EQ(play.exitCode, 0) << play.err;
  EXPECT_NE(play.err.find("gapfill: the game window is open on display " + display.display() +
                          "; close it, or press Ctrl+C here, to quit.\n"),
            std::string::npos)
      << play.err;
  EXPECT_NE(play.err.find("'gapfill --screenshot shot.png --seconds 10'"), std::string::npos) << play.err;
  EXPECT_EQ(play.err.find("ALSA lib"), std::string::npos) << play.err;  // the sound library's own lines
  auto bad = RunGapfill({"--screenshot", (tmp / "no" / "such" / "dir.png").string(), "--seconds", "0.1",
                         "--data-dir", tmp.path().string()});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("cannot write"), std::string::npos) << bad.err;
}

// On a 1366x768 screen the window opens at the largest portrait size that
// fits (it once opened 960 high, its top 96 rows off the screen), comes back
// at the size and place it was left at, moved onto the screen when that is
// off it, takes --window, and comes back full screen when left so.
TEST(WindowCommandLine, TheWindowFitsASmallScreenAndOpensWhereItWasLeft) {
  VirtualDisplay display("1366x768x24");
  GAPFILL_REQUIRE_DISPLAY(display);
  TempDir tmp;
  const std::string data = tmp.path().string();
  const auto kept = tmp / WindowPlace::kFileName;
  auto shotSize = [&](std::vector<std::string> more = {}) {
    const auto shot = (tmp / "shot.png").string();
    std::vector<std::string> args{"--screenshot", shot, "--seconds", "0.25", "--data-dir", data};
    args.insert(args.end(), more.begin(), more.end());
    auto r = RunGapfill(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Png png(shot);
    return std::pair{png.w(), png.h()};
  };
  auto play = [&](std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--seconds", "0.25", "--data-dir", data};
    args.insert(args.end(), more.begin(), more.end());
    auto r = RunGapfill(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return TempDir::Read(kept);
  };
  EXPECT_EQ(shotSize(), (std::pair{432, 768}));
  EXPECT_FALSE(std::filesystem::exists(kept)) << "a screenshot run keeps no place";
  EXPECT_EQ(play(), "{\"fullScreen\":false,\"height\":768,\"width\":432,\"x\":467,\"y\":0}\n");

  TempDir::Write(kept, "{\"width\": 700, \"height\": 1200, \"x\": 5000, \"y\": -300}");
  EXPECT_EQ(play(), "{\"fullScreen\":false,\"height\":768,\"width\":448,\"x\":918,\"y\":0}\n")
      << "left on a screen that is gone, too tall: moved onto this one, shrunk";
  EXPECT_EQ(shotSize({"--window", "360x640"}), (std::pair{360, 640}));
  EXPECT_EQ(shotSize({"--window", "540x960"}), (std::pair{540, 960})) << "asked for: taller than the screen";
  EXPECT_EQ(play({"--window", "360x640"}),
            "{\"fullScreen\":false,\"height\":640,\"width\":360,\"x\":918,\"y\":0}\n")
      << "the size asked for, at the place it was left";

  TempDir::Write(kept, "{\"width\": 360, \"height\": 640, \"x\": 20, \"y\": 30, \"fullScreen\": true}");
  EXPECT_EQ(shotSize(), (std::pair{1366, 768}));
  {
    // Full screen the 432-wide picture has bars of 467 pixels beside it, in
    // the colours of its edge columns row by row (sky, ground, hill, banner).
    Png full((tmp / "shot.png").string());
    int black = 0, unlike = 0;
    for (int y = 0; y < 768; y += 8)
      for (auto [bar, edge] : {std::pair{10, 467}, std::pair{460, 467}, std::pair{1355, 898}}) {
        const auto b = full.At(bar, y), e = full.At(edge, y);
        black += b.r + b.g + b.b < 30;
        unlike += std::abs(b.r - e.r) + std::abs(b.g - e.g) + std::abs(b.b - e.b) > 24;
      }
    EXPECT_EQ(black, 0) << "no black bars";
    EXPECT_EQ(unlike, 0) << "each row of a bar in its edge's colour";
  }
  EXPECT_EQ(play(), "{\"fullScreen\":true,\"height\":640,\"width\":360,\"x\":20,\"y\":30}\n")
      << "full screen, its place on the desktop kept for when it leaves it";

  TempDir::Write(kept, "{\"width\": \"big\"}");
  auto r = RunGapfill({"--screenshot", (tmp / "shot.png").string(), "--seconds", "0.25", "--data-dir", data});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("The window's last place is not used"), std::string::npos) << r.err;
  EXPECT_EQ(Png((tmp / "shot.png").string()).w(), 432) << "a damaged file: the size that fits";
}

// Under a window manager the frame (a title bar above, a border round it)
// is known only once the window has been framed: the window must then fit
// inside the screen with it, and open where it was left, not a title bar
// lower at each start.
TEST(WindowCommandLine, AFramedWindowFitsTheScreenAndOpensWhereItWasLeft) {
  VirtualDisplay display("1366x768x24", /*windowManager=*/true);
  GAPFILL_REQUIRE_DISPLAY(display);
  TempDir tmp;
  auto play = [&](std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--seconds", "0.5", "--data-dir", tmp.path().string()};
    args.insert(args.end(), more.begin(), more.end());
    auto r = RunGapfill(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return TempDir::Read(tmp / WindowPlace::kFileName);
  };
  const std::string first = play();
  const auto kept = nlohmann::json::parse(first);
  EXPECT_GT(kept["y"].get<int>(), 0) << "room for the title bar above it: " << first;
  EXPECT_LT(kept["y"].get<int>() + kept["height"].get<int>(), 768) << "and for the frame below: " << first;
  EXPECT_EQ(play(), first) << "opened where it was left";
  EXPECT_EQ(play(), first) << "and again";

  play({"--window", "360x640"});
  const std::string asked = play();
  EXPECT_EQ(nlohmann::json::parse(asked)["height"], 640) << asked;
  EXPECT_EQ(play(), asked) << "a smaller window stays where it was left too";
}

}  // namespace
